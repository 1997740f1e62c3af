// A turn of the Grand Live scenario: lessons and the live performance come before the ordinary
// turn.
#pragma once

#include "career/decision/strategy_ask.h"

namespace velmor::career {

StrategyStep grand_live_turn_step(const StrategyAsk& ask);

// Whether the trainee is free to take lessons: nothing is pending, and the career goes on.
bool grand_live_decision_due(const DynValue& data);

}  // namespace velmor::career
