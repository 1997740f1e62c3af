/*
 * Converts the race documents into typed tables and answers two questions on them. Objects keyed
 * by id go through for_each_id, which skips keys that are not integers, while the route lists are
 * read row by row. choice_goal_races picks the alternative races out of route rows, and
 * program_variants filters the index that chara_program_load builds. Fields are mostly read
 * leniently, but race_fans_load gives up its whole table on one bad entry.
 */
#include "data/tables/race_tables.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/calendar.h"
#include "data/routes/career_route.h"
#include "data/tables/row_readers.h"

namespace velmor::data {
namespace {

// Visits the members of an object whose names are integers, and passes over the others.
template <class Visit>
void for_each_id(const DynValue& section, Visit visit) {
  for (const auto& [key, value] : section.members()) {
    if (const auto id = try_parse_int(key)) visit(*id, value);
  }
}

// An empty name counts as no name, just as null does.
std::optional<std::string> optional_text(const DynValue& value) {
  return value.truthy() ? std::optional(py_str(value)) : std::nullopt;
}

// Keeps the list and the map in step. When an id comes again, the new row takes the old one's
// place in the list, so the order of first appearance stays and no id is listed twice. The search
// always finds a row, because each id in the map was also put in the list.
void add_meta_row(RaceTables& tables, const RaceMetaRow& row) {
  if (tables.meta_by_id.insert_or_assign(row.id, row).second) {
    tables.meta_rows.push_back(row);
  } else {
    *std::ranges::find(tables.meta_rows, row.id, &RaceMetaRow::id) = row;
  }
}

RouteRow route_row_of(const DynValue& row) {
  return {.id = quiet_int(row["id"]),
          .chara_id = quiet_int(row["chara_id"]),
          .scenario_id = quiet_int(row["scenario_id"]),
          .priority = quiet_int(row["priority"]),
          .race_set_id = quiet_int(row["race_set_id"])};
}

// Keeps the row itself beside the parsed fields, so that other columns can still be read from it.
RouteRaceRow route_race_row_of(const DynValue& row) {
  return {.row = row,
          .id = quiet_int(row["id"]),
          .race_set_id = quiet_int(row["race_set_id"]),
          .target_type = quiet_int(row["target_type"]),
          .race_type = quiet_int(row["race_type"]),
          .condition_type = quiet_int(row["condition_type"]),
          .condition_id = quiet_int(row["condition_id"]),
          .condition_value_1 = quiet_int(row["condition_value_1"]),
          .turn = quiet_int(row["turn"]),
          .sort_id = quiet_int(row["sort_id"]),
          .determine_race_for_generate = quiet_int(row["determine_race_for_generate"])};
}

// A row of race type 4 names a race group; two of the groups stand for one known program each.
i64 program_of_choice(const RouteRaceRow& row) {
  constexpr i64 kRaceGroupType = 4;
  if (row.race_type == kRaceGroupType && row.condition_id == 20002) return 1025;
  if (row.race_type == kRaceGroupType && row.condition_id == 20003) return 1026;
  // Any other row gives its condition id unchanged: race type 4 with 20002 gives 1025, but another
  // race type with 20002 gives 20002.
  return row.condition_id;
}

}  // namespace

RaceTables race_map_read(const DynValue& document) {
  RaceTables tables;
  for_each_id(document["meta"], [&](i64 id, const DynValue& row) {
    add_meta_row(tables, {.id = id,
                          .name = optional_text(row["name"]),
                          .race_name = optional_text(row["race_name"]),
                          .program_id = quiet_int(row["program_id"]),
                          .turn = quiet_int(row["turn"])});
  });
  for_each_id(document["program"], [&](i64 id, const DynValue& row) {
    tables.programs[id] = {.race_instance_id = py_str_or_empty(row["race_instance_id"]),
                           .name = py_str_or_empty(row["name"]),
                           .month = quiet_int(row["month"]),
                           .half = quiet_int(row["half"]),
                           .ground = quiet_int(row["ground"]),
                           .distance = quiet_int(row["distance"]),
                           .need_fan_count = quiet_int(row["need_fan_count"])};
  });
  // Maps a race instance to the list of its program ids.
  for_each_id(document["instance"], [&](i64 id, const DynValue& programs) {
    tables.instance_programs[id] = py_int_list(programs);
  });
  return tables;
}

// Routes and their races are of use only together, so if either document is absent both lists stay
// empty. Entries that are not objects are skipped.
RouteRows route_tables_build(const std::optional<DynValue>& routes,
                             const std::optional<DynValue>& route_races) {
  RouteRows rows;
  if (!routes || !route_races) return rows;
  for (const DynValue& row : routes->items()) {
    if (row.is_object()) rows.routes.push_back(route_row_of(row));
  }
  for (const DynValue& row : route_races->items()) {
    if (row.is_object()) rows.route_races.push_back(route_race_row_of(row));
  }
  return rows;
}

// The counts come from the caller and are not taken from `rows`, which may be just a part of the
// rows counted. A marked row whose sort id has a count of 1 is left out, since a single race
// offers no choice. The result keeps the order of `rows`, and repeated programs are not merged.
std::vector<ChoiceGoalRace> choice_goal_races(std::span<const RouteRaceRow> rows,
                                              const std::set<i64>& sort_ids,
                                              const std::map<i64, i64>& rows_per_sort_id) {
  std::vector<ChoiceGoalRace> races;
  for (const RouteRaceRow& row : rows) {
    if (row.determine_race_for_generate == kAlternativeRaceMark && sort_ids.contains(row.sort_id) &&
        value_or(rows_per_sort_id, row.sort_id) >= 2) {
      races.push_back({.year = career_year_of(row.turn), .program_id = program_of_choice(row)});
    }
  }
  return races;
}

CharaProgramTables chara_program_load(const DynValue& document) {
  CharaProgramTables tables;
  for_each_id(document["chara_groups"], [&](i64 chara_id, const DynValue& groups) {
    tables.chara_groups[chara_id] = py_int_list(groups);
  });
  for_each_id(document["programs"], [&](i64 id, const DynValue& row) {
    const ProgramRule rule{.base = quiet_int(row["base"]),
                           .group = quiet_int(row["group"]),
                           .permission = quiet_int(row["permission"])};
    // A base of 0 means that the program is no variant. It still gets its rule in `programs`, but
    // no place in the index.
    if (rule.base != 0) tables.programs_by_base[rule.base].push_back(id);
    tables.programs[id] = rule;
  });
  // The ids were added in the order of the document; program_variants relies on this sort for its
  // ascending result.
  for (auto& [base, variants] : tables.programs_by_base) std::ranges::sort(variants);
  return tables;
}

// Filters a copy of the indexed list, so the tables stay unchanged. If base 10 has the variants
// 11, 12 and 13 in groups 1, 2 and 1, asking for group 1 gives 11 and 13. With no groups the
// result is empty.
std::vector<i64> program_variants(const CharaProgramTables& tables, i64 base_program_id,
                                  std::span<const i64> groups) {
  std::vector<i64> variants = value_or(tables.programs_by_base, base_program_id);
  std::erase_if(variants, [&](i64 id) {
    const ProgramRule* rule = find_in(tables.programs, id);
    return !rule || !contains(groups, rule->group);
  });
  return variants;
}

RaceFanTable race_fans_load(const DynValue& document) {
  RaceFanTable table;
  for (const auto& [key, value] : document["fans"].members()) {
    const auto id = try_parse_int(key);
    const auto fans = try_int(value);
    // Returns a new empty table, dropping the entries already read, so a caller never gets a table
    // with gaps from bad entries.
    if (!id || !fans) return {};
    table[*id] = *fans;
  }
  return table;
}

}  // namespace velmor::data
