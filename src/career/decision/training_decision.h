// Which command an ordinary turn sends: the pal outing rule, then the scenario's engines, then the
// rules.
#pragma once

#include <optional>

#include "career/decision/strategy_ask.h"

namespace velmor::career {

// An entry of the turn's command list; its reason is left in the inputs' `decision_reason`.
std::optional<DynValue> decide_training(const StrategyAsk& ask);

}  // namespace velmor::career
