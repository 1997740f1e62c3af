/*
 * Derives two sorted lists from the route targets: the turns of races left to free choice, and the
 * fan counts with their due turns. Both scan the targets once and leave them unchanged.
 */
#include "engines/sim_data/target_lists.h"

#include <algorithm>

namespace velmor::engines {
namespace {

constexpr i64 kFinalTurn = 78;

}  // namespace

std::vector<i64> open_target_turns(const std::vector<RouteRace>& targets) {
  std::vector<i64> turns;
  for (const RouteRace& target : targets) {
    if (target.condition_kind == static_cast<i64>(RouteCondition::race) &&
        target.restrict_gain_id == 0 && target.turn < kFinalTurn) {
      turns.push_back(target.turn);
    }
  }
  // Targets from turn 78 on were left out above, so this entry sorts last. Turns 40, 24 and 40
  // give 24, 40, 78.
  turns.push_back(kFinalTurn);
  std::sort(turns.begin(), turns.end());
  turns.erase(std::unique(turns.begin(), turns.end()), turns.end());
  return turns;
}

std::vector<std::pair<i64, i64>> fan_target_list(const std::vector<RouteRace>& targets) {
  std::vector<std::pair<i64, i64>> fans;
  for (const RouteRace& target : targets) {
    if (target.condition_kind == static_cast<i64>(RouteCondition::fans)) {
      fans.emplace_back(target.turn, target.condition_value);
    }
  }
  // Pairs sort by turn, then by fan count; repeats stay.
  std::sort(fans.begin(), fans.end());
  return fans;
}

}  // namespace velmor::engines
