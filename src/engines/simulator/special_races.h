// The programmes of a special race the trainee may run: the group's races of the distance band
// and ground she has raced most, or, without a usable history, those her aptitudes suit best.
#pragma once

#include <vector>

#include "engines/sim_data/race_tables.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

// Empty when the turn holds no special race; in programme-table order.
std::vector<i64> special_race_programs(const RaceTables& tables, const SimState& state, i64 turn);
// ground 0 turf, 1 dirt, 2 either.
std::vector<i64> group_programs_matching(const RaceTables& tables, i64 race_group, i64 band,
                                         i64 ground);
std::vector<i64> special_race_by_aptitude(const RaceTables& tables, i64 race_group,
                                          const SimSnapshot& snapshot);

}  // namespace velmor::engines
