// The gifts to the club's item requests: the daily automatic donation after the queue, and the
// queued gift to one request that the user picked. Each request is tried once a game day, by
// either.
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

// Never throws for a failure of its own: a busy game is tried again on the next visit, anything
// else pauses the chore until the game day changes.
void club_auto_donate(SocialVisitContext& context, const std::vector<std::string>& paused,
                      const std::string& today);

// The queued "club_donate" {"request_id", "num"}; a refusal by the rules is a result.
void club_donate(SocialVisitContext& context, const DynValue& action, const DynValue& args);

}  // namespace velmor::activities
