// Deciding what a step does, and leaving the records of that decision.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// Before a command it also does the shopping of MANT and settles the events that came of it, and
// then decides anew. Sets the turn's reason_text.
StrategyStep career_decide(CareerRunner& runner, TurnContext& turn, StepMemory& memory);

}  // namespace velmor::career
