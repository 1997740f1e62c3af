// One pass over the current turn: honour the user's requests, look at the state, decide and act. A
// turn can take several steps; its number moves only when the game moves it.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// Leaves the new state in `turn`. Any failure that it throws ends the career.
StepOutcome career_step(CareerRunner& runner, TurnContext& turn, StepMemory& memory);

}  // namespace velmor::career
