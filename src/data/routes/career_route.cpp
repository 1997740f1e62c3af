/*
 * Finds the route of a trainee's card and turns its rows into dated goals: races to run and fan
 * counts to reach. The card gives a character, character and scenario give a route, and the
 * route's race_set_id gives the rows, sorted by turn. career_route_for_card thins them to one
 * objective per turn and checks each named race against the race map. route_objective_races shares
 * the lookup but filters the rows differently, and trainee_objectives_get reads objectives from
 * data of another shape.
 */
#include "data/routes/career_route.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/routes/calendar.h"

namespace velmor::data {
namespace {

constexpr Logger kLog("schedule");

// Routes of this scenario serve every scenario that has none of its own, except MANT, whose
// trainees have no goal races.
constexpr i64 kBaseScenario = 0;
constexpr i64 kMantScenario = 4;

constexpr i64 kNamedRaceCondition = 1;
constexpr i64 kFanCountCondition = 3;

// The route of highest priority; among equals, the one of lowest id.
const DynValue* best_route(const PyItems& routes, i64 chara_id, i64 scenario_id) {
  // The priorities are compared with the sides swapped and the ids are not, so a higher priority
  // and then a lower id wins: priority 2 beats 1, and at equal priority id 5 beats id 9.
  const auto outranks = [](const DynValue& a, const DynValue& b) {
    return std::pair(int_member(b, "priority"), int_member(a, "id")) <
           std::pair(int_member(a, "priority"), int_member(b, "id"));
  };
  const DynValue* best = nullptr;
  for (const DynValue& route : routes) {
    if (int_member(route, "chara_id") != chara_id) continue;
    if (int_member(route, "scenario_id") != scenario_id) continue;
    if (!best || outranks(route, *best)) best = &route;
  }
  return best;
}

bool is_calendar_row(const DynValue& row) { return int_member(row, "race_type") == 0; }

bool demands_race(const DynValue& row) {
  constexpr i64 kFinaleRaceType = 4;
  constexpr i64 kSemifinal = 20002;
  constexpr i64 kFinal = 20003;
  if (int_member(row, "condition_type") != kNamedRaceCondition) return false;
  if (int_member(row, "turn") < 1) return false;
  const i64 race = int_member(row, "condition_id");
  // A calendar row passes with whatever positive id it has, a finale row only with one of the two
  // ids above. Rows of other race types are refused.
  if (is_calendar_row(row)) return race > 0;
  return int_member(row, "race_type") == kFinaleRaceType && is_one_of(race, kSemifinal, kFinal);
}

// By turn and sort_id.
std::vector<DynValue> route_rows_where(const RouteTables& tables, i64 card_id, i64 scenario_id,
                                       bool (*wanted)(const DynValue& row)) {
  const auto set_id = card_route_id(tables, card_id, scenario_id);
  const auto* all = set_id ? find_in(tables.route_races_by_set, *set_id) : nullptr;
  if (!all) return {};
  // A multimap, because two rows may share turn and sort_id; both stay, in the order of the table.
  // The pointers hold because the table is not changed here.
  std::multimap<std::pair<i64, i64>, const DynValue*> in_order;
  for (const DynValue& row : *all) {
    if (!wanted(row)) continue;
    in_order.emplace(std::pair(int_member(row, "turn"), int_member(row, "sort_id")), &row);
  }
  std::vector<DynValue> rows;
  for (const auto& [key, row] : in_order) rows.push_back(*row);
  return rows;
}

bool is_alternative_race(const DynValue& row) {
  return try_int(row["determine_race_for_generate"]) == kAlternativeRaceMark;
}

struct RouteGoals {
  DynArray mandatory;
  DynArray fan_goals;
};

DynObject turn_entry_new(i64 turn, const DynObject& members) {
  // The index is unsigned, so turn 0 would wrap round to a huge one. goals_of lets only turns from
  // 1 up reach this point.
  const TurnCalendarText calendar = turn_calendar_text(turn - 1);
  DynObject entry{{"turn", turn},
                  {"year", calendar.year},
                  {"period", calendar.period},
                  {"date", calendar.date}};
  entry.update(members);
  return entry;
}

void add_fan_goal(RouteGoals& goals, i64 turn, std::string_view kind, i64 fans,
                  std::string_view race_name) {
  // Races without a fan requirement end here and add no entry gate.
  if (fans < 1) return;
  goals.fan_goals.push_back(
      turn_entry_new(turn, {{"kind", kind}, {"required", fans}, {"race_name", race_name}}));
}

void add_mandatory_race(RouteGoals& goals, const RaceMap& race_map, const DynValue& row, i64 turn) {
  const i64 program_id = int_member(row, "condition_id");
  const DynValue& race = program_row_get(race_map, program_id);
  const std::string name = py_str_or_empty(py_dict_get(race, "name"));
  const i64 month = int_member(race, "month");
  const i64 half = int_member(race, "half");
  // The race has to fall in the half-month of the row's turn: turn 31 needs month 4 and half 1.
  // The year is not compared. A program without a name is skipped as well.
  if (name.empty() || month != month_of_turn(turn) || half != half_of_turn(turn)) {
    kLog.debug("route row skipped: program {} does not run on turn {}", program_id, turn);
    return;
  }
  const i64 fans = int_member(race, "need_fan_count");
  goals.mandatory.push_back(turn_entry_new(turn, {{"program_id", program_id},
                                                  {"name", name},
                                                  {"grade", value_or(race_map.grade_by_name, name)},
                                                  {"place", int_member(row, "condition_value_1")},
                                                  {"need_fan_count", fans}}));
  // A race that asks for fans thus appears twice, in the mandatory list and as a fan goal on the
  // same turn.
  add_fan_goal(goals, turn, "entry_gate", fans, name);
}

// The rows come in turn order, so only the fan goals within one turn need sorting.
RouteGoals goals_of(const RaceMap& race_map, const std::vector<DynValue>& rows) {
  RouteGoals goals;
  for (const DynValue& row : rows) {
    const i64 turn = int_member(row, "turn");
    if (turn < 1 || turn > kCalendarTurns) continue;
    const i64 type = int_member(row, "condition_type");
    const i64 condition_id = int_member(row, "condition_id");
    if (type == kNamedRaceCondition && condition_id != 0) {
      add_mandatory_race(goals, race_map, row, turn);
    } else if (type == kFanCountCondition) {
      add_fan_goal(goals, turn, "fan_goal", int_member(row, "condition_value_1"), "");
    }
  }
  // Within a turn "entry_gate" comes before "fan_goal" by spelling, and goals equal in both keep
  // the order of their rows.
  std::ranges::stable_sort(goals.fan_goals, {}, [](const DynValue& goal) {
    return std::pair(goal["turn"].as_int(), std::string_view(goal["kind"].text()));
  });
  return goals;
}

std::vector<DynValue> objective_rows(const RouteTables& tables, i64 card_id, i64 scenario_id) {
  // MANT gets no rows here even if the tables hold a route for it, whereas card_route_id only
  // denies it the base route.
  if (card_id == 0 || scenario_id == kMantScenario) return {};
  try {
    return one_objective_per_turn(route_race_rows(tables, card_id, scenario_id));
  } catch (const Error& error) {
    kLog.debug("career route unavailable for card {}: {}", card_id, error.message());
    return {};
  }
}

}  // namespace

// Ids from 0 to kCardsPerChara - 1 give 0, which card_route_id takes for no character.
i64 chara_id_of_card(i64 card_id) { return floor_div(card_id, kCardsPerChara); }

std::optional<i64> card_route_id(const RouteTables& tables, i64 card_id, i64 scenario_id) {
  const i64 chara_id = chara_id_of_card(card_id);
  if (chara_id == 0) return std::nullopt;
  const PyItems routes = py_items(tables.routes);
  const DynValue* route = best_route(routes, chara_id, scenario_id);
  // The base routes are asked only after the scenario's own, so an own route wins even over a base
  // route of higher priority.
  if (!route && scenario_id != kMantScenario) route = best_route(routes, chara_id, kBaseScenario);
  if (!route) return std::nullopt;
  return int_member(*route, "race_set_id");
}

std::vector<DynValue> route_race_rows(const RouteTables& tables, i64 card_id, i64 scenario_id) {
  return route_rows_where(tables, card_id, scenario_id, is_calendar_row);
}

std::vector<DynValue> route_objective_races(const RouteTables& tables, i64 card_id,
                                            i64 scenario_id) {
  return route_rows_where(tables, card_id, scenario_id, demands_race);
}

std::optional<i64> route_row_objective(const DynValue& row) {
  const DynValue& type = py_dict_get(row, "condition_type");
  // A null condition_type passes as a named race; other types rule the row out.
  if (!type.is_null() && py_int_or_zero(type) != kNamedRaceCondition) return std::nullopt;
  const i64 program_id = int_member(row, "condition_id");
  const i64 turn = int_member(row, "turn");
  return program_id > 0 && turn > 0 ? std::optional(turn) : std::nullopt;
}

// The first pass picks the row to keep for each turn, the second builds the result in the old
// order. The first row of a turn stays unless it is marked as an alternative and a later one is
// not: of alternative A, plain B and plain C, B remains. Rows that are no objective, such as fan
// counts, all pass.
std::vector<DynValue> one_objective_per_turn(std::vector<DynValue> rows) {
  std::map<i64, size_t> kept_by_turn;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto turn = route_row_objective(rows[i]);
    if (!turn) continue;
    // try_emplace leaves an existing entry alone, so `kept` is the index of the earlier row, or
    // `i` for a new turn. Being a reference, it changes the map when assigned.
    size_t& kept = kept_by_turn.try_emplace(*turn, i).first->second;
    if (is_alternative_race(rows[kept]) && !is_alternative_race(rows[i])) kept = i;
  }
  std::vector<DynValue> result;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto turn = route_row_objective(rows[i]);
    // Moving is fine here because each row is examined before its own move and not looked at
    // again.
    if (!turn || kept_by_turn[*turn] == i) result.push_back(std::move(rows[i]));
  }
  return result;
}

DynValue career_route_for_card(const RouteTables& tables, const DynValue& card_id,
                               const DynValue& scenario_id) {
  const i64 card = py_int_or_zero(card_id);
  const std::vector<DynValue> rows = objective_rows(tables, card, py_int_or_zero(scenario_id));
  RouteGoals goals = goals_of(tables.race_map, rows);
  // "supported" tells that rows were found, not that goals came of them: if each row is skipped,
  // it is still true beside two empty lists.
  return DynObject{{"supported", !rows.empty()},
                   {"mandatory", std::move(goals.mandatory)},
                   {"fan_goals", std::move(goals.fan_goals)}};
}

DynValue trainee_objectives_get(const DynValue& objectives_data, const DynValue& chara_id,
                                const DynValue& scenario_id) {
  const DynObject& characters = py_dict_or_empty(objectives_data.get("characters"), "get");
  const auto chara = try_int(chara_id);
  if (!chara) return DynArray{};
  const DynValue& routes = characters[std::to_string(*chara)].get("routes");
  // A null scenario stays null here, so the choice below falls to the routes under "0", as it does
  // for a scenario without a route of its own.
  const DynValue& own_route =
      scenario_id.is_null() ? scenario_id : routes.get(std::to_string(py_int(scenario_id)));
  const DynValue& objectives = py_or(own_route, routes.get("0")).get("objectives");
  // Missing objectives become an empty list, so the caller does not receive a null.
  return objectives.truthy() ? objectives : DynValue(DynArray{});
}

}  // namespace velmor::data
