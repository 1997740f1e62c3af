// Carrying out a decision: its game requests, and whatever follows from them.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// Leaves the resulting state in `turn`.
StepOutcome career_dispatch(CareerRunner& runner, TurnContext& turn, const StrategyStep& decision);

}  // namespace velmor::career
