// A career in a playing state that its scenario doesn't have, and the way out of it.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

bool blocked_state_test(const DynValue& chara_info);

// Ends a minigame that the career waits in, or else asks for the game's hard reset. When that
// fails, `state` stays as it was.
void career_state_check(CareerRunner& runner, DynValue& state);

// Answers whether the career must stop, and then says so in the status.
bool stop_if_still_blocked(CareerRunner& runner, const TurnContext& turn);

}  // namespace velmor::career
