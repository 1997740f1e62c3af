// The command of a MANT turn: a cure, a pal outing, the final push, or the rule chain with what the
// trainee's items allow it to assume.
#pragma once

#include <optional>
#include <string>

#include "career/decision/strategy_ask.h"

namespace velmor::career {

// An entry of the turn's command list; nothing when the turn offers none that we can use.
std::optional<DynValue> mant_turn_decide(const StrategyAsk& ask);

// "training Speed 101", "rest 701", "pal recreation 3" and so on.
std::string scorer_command_label(const DynValue& entry);

}  // namespace velmor::career
