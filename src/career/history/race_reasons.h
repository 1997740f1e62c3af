// Telling the user why a race is run, and what running it may cost.
#pragma once

#include <string>
#include <vector>

#include "career/decision/strategy_step.h"

namespace velmor::career {

struct CareerState;

// The sentences of a race's history row. `stats` is the answer of career_stats_read. Never fails.
std::vector<std::string> race_reason_lines(CareerState& career, const DynValue& state,
                                           const StrategyStep& decision, const DynValue& stats);

// Warns, once per turn, when a race that was our own choice makes three or more in a row.
void race_streak_warning(CareerState& career, const DynValue& state, const StrategyStep& decision);

}  // namespace velmor::career
