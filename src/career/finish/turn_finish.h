// The last turn of a career, from the last purchases to the finish request.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

StepOutcome turn_finish(CareerRunner& runner, TurnContext& turn, const StrategyStep& decision);

}  // namespace velmor::career
