// The queued social actions of one account visit, run one after the other, and the three chores
// that follow them: the Team Trials team once a game day, the item kept requested from the club,
// and the gifts to the club's item requests.
//
// Before each action the account's state is read again, so that an action cancelled meanwhile is
// skipped. Every outcome becomes a result in the context. After a busy game (208) an action is kept
// for one more try only when sending it twice cannot spend anything twice.
#pragma once

#include <functional>
#include <string>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;
struct SocialPacing;

// A failure of one action never ends the run; it throws only when a chore cannot read the stored
// state (social_paused or team that is no object, the membership, the club data, the item-request
// schedule). The context then still holds everything that ran, and the caller applies it all the
// same before it answers the error, so that nothing already sent is sent again.
void social_action_run(SocialVisitContext& context, const DynArray& actions);

// Seconds until the next club item request after one ended: between 900 and 9360 with the shipped
// pacing, never below its lower bound.
double request_delay_draw(SocialVisitContext& context, const SocialPacing& pacing);

// What dict() of a truthy value that is no object would raise for it, as the social code's plain
// failure: an action's args that are neither an object nor empty.
Error dict_conversion_error(const DynValue& value);

// A chore that failed for another reason than a busy game: paused until the game day changes, with
// the warning line and a result "<text> - paused until the daily reset".
void chore_pause(SocialVisitContext& context, std::string_view key, std::string_view label,
                 const std::string& text, const std::string& today);
// Runs a daily chore and never throws for a failure of its own: a busy game is tried again on the
// next visit, with a warning line; any other failure pauses the chore (`chore_pause`). A stop
// passes through.
void chore_attempt(SocialVisitContext& context, std::string_view key, std::string_view label,
                   const std::string& today, const std::function<void()>& chore);

}  // namespace velmor::activities
