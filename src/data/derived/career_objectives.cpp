/*
 * Builds one nested object of career goals from the master tables. Goal rows are grouped by race
 * set and route rows are put in a fixed order; each route is then joined to its group and filed
 * under its character and scenario. An ObjectiveReader turns the single goal rows into records.
 * The order of the routes decides which of several survives, so it has to be complete before the
 * filing loop runs.
 */
#include "data/derived/career_objectives.h"

#include <fmt/core.h>

#include <array>

#include "data/derived/labels.h"
#include "data/derived/master_rows.h"
#include "data/derived/objective_record.h"

namespace velmor::data {
namespace {

// An id without an entry still gets a text: route_object writes scenario 2 as "scenario 2".
constexpr CodeLabel kScenarioLabels[] = {
    {0, "Base (URA / shared)"}, {1, "URA Finale"}, {4, "MANT"}};

// race_set_id -> its rows by sort_id.
using ObjectiveGroups = std::unordered_map<i64, std::multimap<i64, SqliteRow>>;

// The inner multimap keeps rows that share a sort_id, in table order, so no goal is lost to a tie.
ObjectiveGroups objective_groups(const MasterTables& master) {
  ObjectiveGroups groups;
  for (const SqliteRow row : master_rows(master, "single_mode_route_race")) {
    const i64 set_id = sqlite_row_int(row, "race_set_id");
    groups[set_id].emplace(sqlite_row_int(row, "sort_id"), row);
  }
  return groups;
}

// By character, scenario, priority and id.
std::multimap<std::array<i64, 4>, SqliteRow> ordered_routes(const MasterTables& master) {
  // Array keys compare element by element: within one character and scenario, priority 0 comes
  // before priority 1, and the id settles ties. Rows with four equal values all stay, so the size
  // is the number of rows read.
  std::multimap<std::array<i64, 4>, SqliteRow> routes;
  for (const SqliteRow row : master_rows(master, "single_mode_route")) {
    routes.emplace(std::array{sqlite_row_int(row, "chara_id"), sqlite_row_int(row, "scenario_id"),
                              sqlite_row_int(row, "priority"), sqlite_row_int(row, "id")},
                   row);
  }
  return routes;
}

DynObject route_object(SqliteRow route, const ObjectiveGroups& groups,
                       const ObjectiveReader& reader) {
  const i64 scenario_id = sqlite_row_int(route, "scenario_id");
  const auto label = label_of(kScenarioLabels, scenario_id);
  DynObject object{
      {"scenario_id", scenario_id},
      {"scenario_label", label ? std::string(*label) : fmt::format("scenario {}", scenario_id)}};
  copy_int_columns(route, {"race_set_id", "condition_set_id", "priority"}, object);

  // The list is stored first and then filled through the returned reference, so a route whose race
  // set has no rows still carries an empty "objectives".
  DynValue& objectives = object.set("objectives", DynArray{});
  if (const auto group = groups.find(sqlite_row_int(route, "race_set_id")); group != groups.end()) {
    for (const auto& [sort_id, row] : group->second)
      objectives.push(reader.objective_from_row(row));
  }
  return object;
}

// Character 0 gets a fixed text instead of a name lookup. "routes" starts empty and is filled
// later by objectives_from_master.
DynObject character_object(const MasterTables& master, i64 chara_id) {
  return {{"chara_id", chara_id},
          {"name", chara_id == 0 ? "(scenario default)"
                                 : master_text_or_id(master, TextCategory::CharaName, chara_id)},
          {"routes", DynObject{}}};
}

// The routes argument counts collapsed rows too: 10 route rows with 2 collapsed leave 8 routes in
// the result.
DynObject meta_object(size_t routes, size_t characters, size_t collapsed) {
  return {
      {"generated_by", "velmor-gamegen career objectives"},
      {"source", "master.mdb"},
      {"route_count", routes},
      {"character_count", characters},
      {"collapsed_route_rows", collapsed},
      {"source_tables",
       DynArray{"single_mode_route", "single_mode_route_race", "single_mode_program",
                "race_instance", "race", "single_mode_turn", "text_data(cat 6, 28)"}},
      {"scenario_note",
       "Scenario 0 holds the base objective set that URA and the scenarios sharing it use. Routes "
       "with chara_id 0 are scenario defaults, not one trainee's route."},
      {"condition_types",
       DynObject{
           {"1", "finish one named race within condition_value_1 places (0 = take part, 1 = win)"},
           {"2", "place within condition_value_1 in condition_value_2 races of grade condition_id"},
           {"3", "reach condition_value_1 fans"},
           {"7", "reach condition_value_1 fans (scenario target)"},
           {"8", "reach the scenario threshold condition_value_1"},
           {"9", "finish the finale within condition_value_1"}}},
      {"kind_values", DynArray{"race_placement", "win_races", "fan_count", "finale_round",
                               "finale_rank", "threshold", "other(...)"}},
      {"race_guard",
       "a type 1 objective names its race only when that program's own month and half match the "
       "objective's turn; otherwise no race block is given"}};
}

}  // namespace

DynObject objectives_from_master(const MasterTables& master) {
  // The reader loads its calendar and programs when constructed, so one is made before the loop
  // and shared by all routes.
  const ObjectiveReader reader(master);
  const ObjectiveGroups groups = objective_groups(master);
  const auto routes = ordered_routes(master);

  DynObject characters;
  size_t collapsed = 0;
  for (const auto& [key, route] : routes) {
    const auto [chara_id, scenario_id, priority, id] = key;
    DynValue& kept =
        characters.set_default(std::to_string(chara_id), character_object(master, chara_id))
            .slot("routes");
    // The first route seen for a scenario wins. With priorities 0 and 1 for the same trainee and
    // scenario, the second is only counted. Walking the routes in another order would keep a
    // different one.
    if (kept.contains(std::to_string(scenario_id))) {
      ++collapsed;
    } else {
      kept.set(std::to_string(scenario_id), route_object(route, groups, reader));
    }
  }
  // Braced initialisers are evaluated left to right, so characters.size() is read before the
  // object is moved from. "meta" must stay ahead of "characters".
  return {{"meta", meta_object(routes.size(), characters.size(), collapsed)},
          {"characters", std::move(characters)}};
}

}  // namespace velmor::data
