// A turn of the MANT scenario. It reads the reply leniently: what is missing or malformed is zero.
#pragma once

#include "career/decision/strategy_ask.h"

namespace velmor::career {

StrategyStep mant_turn_step(const StrategyAsk& ask);

}  // namespace velmor::career
