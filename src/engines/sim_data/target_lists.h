// The lists a simulated career keeps beside its targets, so that a step need not scan them every
// turn: the turns of the open race targets, and the fan counts due by a turn.
#pragma once

#include <utility>
#include <vector>

#include "engines/sim_data/route_race.h"

namespace velmor::engines {

// Ascending and distinct, always ending with the final turn 78.
std::vector<i64> open_target_turns(const std::vector<RouteRace>& targets);
// (turn, fans), ascending.
std::vector<std::pair<i64, i64>> fan_target_list(const std::vector<RouteRace>& targets);

}  // namespace velmor::engines
