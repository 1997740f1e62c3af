// Giving up the account's current career at the user's request.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::control {

struct BotControl;

// A paused run is stopped first. `current_turn` is the turn that the dashboard shows, or 0. Answers
// {"success": true, "account"} once the game no longer has the career. A refusal is answered as
// {"success": false, "detail"} or thrown as an Error with that text.
DynValue career_delete(BotControl& bot, i64 current_turn);

}  // namespace velmor::control
