// The command of an ordinary turn, by the rules alone.
#pragma once

#include <optional>
#include <string_view>

#include "career/decision/decision_log.h"
#include "career/decision/strategy_ask.h"

namespace velmor::career {

inline constexpr std::string_view kInfirmaryReason =
    "Infirmary - cleared a bad condition while energy was low.";

// The infirmary restores energy too, which would be wasted above this.
inline constexpr i64 kMaxVitalForCure = 85;

// An entry of the turn's command list; nothing when the turn offers none that we can use.
std::optional<DynValue> pick_turn_command(const StrategyAsk& ask, DecisionLog& log);

}  // namespace velmor::career
