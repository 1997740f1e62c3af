// The players who ask to join the account's club: counted for the club's leader and officers. An
// answer to one is never sent from here; the action says why, and the user answers in the game.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct SocialVisitContext;

// "club_requests_check", "club_request_accept" and "club_request_deny".
void club_join_request_action(SocialVisitContext& context, const DynValue& action,
                              const DynValue& args);

}  // namespace velmor::activities
