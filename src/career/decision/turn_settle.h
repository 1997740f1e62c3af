// The part of a turn that all scenarios share once their own phases have nothing to do.
#pragma once

#include <optional>

#include "career/decision/strategy_ask.h"

namespace velmor::career {

// Settles what the last action left open; then a race, and only then a command.
StrategyStep turn_step_settle(const StrategyAsk& ask);

// The goal race of the turn, or else the race that the advisor would run by choice.
std::optional<StrategyStep> advisor_race_choice(const StrategyAsk& ask, const DynValue& turn);

}  // namespace velmor::career
