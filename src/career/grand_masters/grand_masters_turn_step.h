// A turn of the Grand Masters scenario: the goddess races, the finale and the use of a wisdom come
// before the ordinary turn.
#pragma once

#include "career/decision/strategy_ask.h"

namespace velmor::career {

StrategyStep grand_masters_turn_step(const StrategyAsk& ask);

}  // namespace velmor::career
