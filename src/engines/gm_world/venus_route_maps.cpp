/*
 * Turns rows of integers from the database into the lookup tables the world model keeps. Columns
 * are read by position, so the indexes in each function must match the SELECT list that
 * venus_route_tables_build sends for it; changing one means changing the other.
 */
#include "engines/gm_world/venus_route_maps.h"

#include <algorithm>

namespace velmor::engines {

std::unordered_map<i64, SpiritGroup> spirit_group_map(std::vector<IntRow> rows) {
  std::unordered_map<i64, SpiritGroup> map;
  for (const IntRow& r : rows) {
    if (r.size() < 8) continue;
    map.insert_or_assign(r[0], SpiritGroup{r[1], r[2], {r[3], r[4], r[5], r[6], r[7]}});
  }
  return map;
}

std::map<std::pair<i64, i64>, CrystalGroup> crystal_group_map(std::vector<IntRow> rows) {
  std::map<std::pair<i64, i64>, CrystalGroup> map;
  for (const IntRow& r : rows) {
    if (r.size() < 5) continue;
    map.insert_or_assign({r[0], r[1]}, CrystalGroup{r[2], r[3], r[4]});
  }
  return map;
}

std::vector<std::pair<i64, i64>> sprace_turn_list(std::vector<IntRow> rows) {
  std::vector<std::pair<i64, i64>> list;
  for (const IntRow& r : rows) {
    // Unlike the maps, the list keeps repeated groups and the order of the rows, so the query's
    // sorting decides its order.
    if (r.size() >= 2) list.emplace_back(r[0], r[1]);
  }
  return list;
}

std::unordered_map<i64, i64> route_race_turn_map(std::vector<IntRow> rows) {
  std::unordered_map<i64, i64> map;
  for (const IntRow& r : rows) {
    if (r.size() >= 2) map.insert_or_assign(r[0], r[1]);
  }
  return map;
}

std::unordered_map<i64, RouteRaceGoal> route_race_goal_map(std::vector<IntRow> rows) {
  std::unordered_map<i64, RouteRaceGoal> map;
  for (const IntRow& r : rows) {
    if (r.size() < 7) continue;
    // The last two columns swap places: the grade r[6] comes before the ground test on r[5]. A row
    // {9, 30, -1, 5, 1600, 2, 100} is stored under 9 as {30, 0, 5, 1600, 100, true}, its negative
    // r[2] raised to 0.
    map.insert_or_assign(r[0],
                         RouteRaceGoal{r[1], r[2] >= 1 ? r[2] : 0, r[3], r[4], r[6], r[5] == 2});
  }
  return map;
}

std::unordered_map<i64, std::pair<i64, i64>> route_race_type3_map(std::vector<IntRow> rows) {
  std::unordered_map<i64, std::pair<i64, i64>> map;
  for (const IntRow& r : rows) {
    if (r.size() >= 3) map.insert_or_assign(r[0], std::make_pair(r[1], r[2]));
  }
  return map;
}

}  // namespace velmor::engines
