/*
 * Looks up route races by id, sorts the copies by deadline and then gives each one the start of
 * its counting window, taken from the latest earlier deadline in the same list. Fan targets are
 * derived from such a finished list, while alternative goals are picked straight from the tables
 * by character.
 */
#include "engines/simulator/route_targets.h"

#include <algorithm>

namespace velmor::engines {
namespace {

constexpr i64 kCharacterRoute = 100;

// Deadline first; on one turn the character's own route before the scenario's, then by sort, id.
bool before(const RouteTarget& a, const RouteTarget& b) {
  if (a.turn != b.turn) return a.turn < b.turn;
  const bool a_route = a.scenario_group == kCharacterRoute;
  const bool b_route = b.scenario_group == kCharacterRoute;
  if (a_route != b_route) return a_route;
  if (a.sort != b.sort) return a.sort < b.sort;
  return a.id < b.id;
}

}  // namespace

std::vector<RouteTarget> target_list_build(const RaceTables& tables, const std::vector<i64>& ids) {
  std::vector<RouteTarget> targets;
  for (const i64 id : ids) {
    const auto found = tables.route_races.find(id);
    // Entries with a negative condition kind are dropped just like unknown ids, so the result can
    // be shorter than the id list.
    if (found == tables.route_races.end() || found->second.condition_kind < 0) continue;
    targets.push_back(found->second);
  }
  std::stable_sort(targets.begin(), targets.end(), before);
  for (RouteTarget& target : targets) {
    target.window_start = 0;
    for (const RouteTarget& other : targets) {
      // The comparison is strict, so targets due on the same turn share a start: deadlines 12, 24
      // and 24 get 0, 12 and 12.
      if (other.turn < target.turn) target.window_start = std::max(target.window_start, other.turn);
    }
  }
  return targets;
}

std::vector<FanTarget> fan_targets_of(const std::vector<RouteTarget>& targets) {
  std::vector<FanTarget> fans;
  for (const auto& [turn, count] : fan_target_list(targets)) fans.push_back({turn, count});
  return fans;
}

std::vector<const AlternativeGoal*> route_alternatives_for_chara(const RaceTables& tables,
                                                                 i64 chara_id) {
  std::vector<const AlternativeGoal*> rows;
  for (const AlternativeGoal& row : tables.alternatives) {
    // The pointers refer to rows inside the tables, so they hold only while the tables live and
    // their alternatives are not changed.
    if (row.chara == chara_id) rows.push_back(&row);
  }
  return rows;
}

}  // namespace velmor::engines
