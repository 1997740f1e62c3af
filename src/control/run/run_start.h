// The two ways in which the user begins a career. Both answer {"success": true, "account",
// "chara_info"}, or a refusal: {"success": false, "detail"}, with "needs_attention" when the user
// has to act. They throw an Error, whose message is for the user, when other work is in the way or
// the game fails.
#pragma once

#include "career/start/run_request.h"

namespace velmor::control {

struct BotControl;

// The Run button: takes up the career in progress, or else starts one, and leaves it to the loop.
// A success also has "running" and "loop_active".
DynValue career_run(BotControl& bot, career::RunCareerRequest request);

// Only starts the career; no turn is played until it is run.
DynValue career_start_only(BotControl& bot, career::RunCareerRequest request);

}  // namespace velmor::control
