#include "roster/veterans/route_objectives.h"

#include <algorithm>

namespace velmor::roster {

namespace {

// The scenario whose routes never fall back to the default route.
constexpr i64 kNoFallbackScenario = 4;
// The finale rounds that a route names by these conditions.
constexpr i64 kFinaleSemiCondition = 20002;
constexpr i64 kFinaleCondition = 20003;
constexpr i64 kNamedRaceCondition = 1;

i64 floor_div(i64 value, i64 divisor) {
  const i64 quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

bool is_objective(const data::RouteRaceRow& row) {
  if (row.condition_type != kNamedRaceCondition) return false;
  if (row.race_type == 0) return row.condition_id > 0;
  return row.race_type == 4 &&
         (row.condition_id == kFinaleSemiCondition || row.condition_id == kFinaleCondition);
}

}  // namespace

std::optional<i64> career_route_race_set(const data::RouteRows& routes, i64 card_id,
                                         i64 scenario_id) {
  const i64 chara = floor_div(card_id, 100);
  if (chara == 0) return std::nullopt;
  const auto rows_of = [&](i64 scenario) {
    std::vector<const data::RouteRow*> rows;
    for (const data::RouteRow& row : routes.routes) {
      if (row.chara_id == chara && row.scenario_id == scenario) rows.push_back(&row);
    }
    return rows;
  };
  std::vector<const data::RouteRow*> taken = rows_of(scenario_id);
  if (taken.empty() && scenario_id != kNoFallbackScenario && scenario_id >= 0) taken = rows_of(0);
  if (taken.empty()) return std::nullopt;
  std::stable_sort(taken.begin(), taken.end(), [](const auto* a, const auto* b) {
    if (a->priority != b->priority) return a->priority > b->priority;
    return a->id < b->id;
  });
  return taken.front()->race_set_id;
}

std::vector<const data::RouteRaceRow*> route_objective_races(const data::RouteRows& routes,
                                                             i64 card_id, i64 scenario_id) {
  std::vector<const data::RouteRaceRow*> rows;
  const auto race_set = career_route_race_set(routes, card_id, scenario_id);
  if (!race_set) return rows;
  for (const data::RouteRaceRow& row : routes.route_races) {
    if (row.race_set_id == *race_set && is_objective(row)) rows.push_back(&row);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
    if (a->turn != b->turn) return a->turn < b->turn;
    return a->sort_id < b->sort_id;
  });
  std::erase_if(rows, [](const auto* row) { return row->turn <= 0; });
  return rows;
}

}  // namespace velmor::roster
