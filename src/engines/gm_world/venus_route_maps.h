// The lookup tables the world model keeps of the goddess spirits and crystals, the goddess races
// and the career route, made from master.mdb rows. Short rows are skipped; a later row of a key
// replaces an earlier one.
#pragma once

#include "engines/gm_world/gm_world_model.h"

namespace velmor::engines {

std::unordered_map<i64, SpiritGroup> spirit_group_map(std::vector<IntRow> rows);
std::map<std::pair<i64, i64>, CrystalGroup> crystal_group_map(std::vector<IntRow> rows);
std::vector<std::pair<i64, i64>> sprace_turn_list(std::vector<IntRow> rows);
std::unordered_map<i64, i64> route_race_turn_map(std::vector<IntRow> rows);
std::unordered_map<i64, RouteRaceGoal> route_race_goal_map(std::vector<IntRow> rows);
std::unordered_map<i64, std::pair<i64, i64>> route_race_type3_map(std::vector<IntRow> rows);

}  // namespace velmor::engines
