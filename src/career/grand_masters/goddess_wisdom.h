// When to use the goddess wisdom that the trainee holds. It works for one turn, and while it is
// held no fragment is collected, so it should wait for a good turn but not for long.
#pragma once

#include <optional>
#include <string>

#include "career/decision/strategy_ask.h"

namespace velmor::career {

// The step that uses the wisdom; nothing when none is held or it is better kept.
std::optional<StrategyStep> goddess_wisdom_turn(const StrategyAsk& ask);

// Nothing when the game has refused that on this turn.
std::optional<StrategyStep> spirit_use_action(const StrategyAsk& ask, std::string reason);

// A call of the scenario's own, with the turn as the first of its arguments.
StrategyStep scenario_call_step(std::string_view call, i64 turn, const DynObject& more_args,
                                std::string reason);

bool is_call_refused(const StrategyInputs& inputs, i64 turn, std::string_view call);

}  // namespace velmor::career
