// The career's route targets as the simulator keeps them: built from route race ids in deadline
// order, each counting the results after the previous deadline.
#pragma once

#include <vector>

#include "engines/sim_data/race_tables.h"
#include "engines/sim_data/target_lists.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

// Ids the tables do not hold are left out.
std::vector<RouteTarget> target_list_build(const RaceTables& tables, const std::vector<i64>& ids);
// The fan counts due by a turn, as the state keeps them.
std::vector<FanTarget> fan_targets_of(const std::vector<RouteTarget>& targets);
std::vector<const AlternativeGoal*> route_alternatives_for_chara(const RaceTables& tables,
                                                                 i64 chara_id);

}  // namespace velmor::engines
