// Typed views of the race files, read leniently: a bad field becomes 0 and no loader fails.
// (Race planning reads the same files row by row through data/routes/route_tables.h.)
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {

// One race of the calendar.
struct RaceMetaRow {
  i64 id = 0;
  std::optional<std::string> name;
  std::optional<std::string> race_name;
  i64 program_id = 0;
  i64 turn = 0;
};

struct RaceProgramRow {
  std::string race_instance_id;
  std::string name;
  i64 month = 0;
  i64 half = 0;
  i64 ground = 0;  // 1 turf, 2 dirt
  i64 distance = 0;
  i64 need_fan_count = 0;
};

struct RaceTables {
  std::vector<RaceMetaRow> meta_rows;  // in file order
  std::unordered_map<i64, RaceMetaRow> meta_by_id;
  std::unordered_map<i64, RaceProgramRow> programs;
  std::unordered_map<i64, std::vector<i64>> instance_programs;
};

// Reads the document of race_map.json.
RaceTables race_map_read(const DynValue& document);

struct RouteRow {
  i64 id = 0;
  i64 chara_id = 0;
  i64 scenario_id = 0;
  i64 priority = 0;
  i64 race_set_id = 0;
};

struct RouteRaceRow {
  DynValue row;  // the whole row, for the columns not named here
  i64 id = 0;
  i64 race_set_id = 0;
  i64 target_type = 0;
  i64 race_type = 0;
  i64 condition_type = 0;
  i64 condition_id = 0;
  i64 condition_value_1 = 0;
  i64 turn = 0;
  i64 sort_id = 0;
  i64 determine_race_for_generate = 0;
};

// Both lists are in file order.
struct RouteRows {
  std::vector<RouteRow> routes;
  std::vector<RouteRaceRow> route_races;
};

// Empty unless both documents are there.
RouteRows route_tables_build(const std::optional<DynValue>& routes,
                             const std::optional<DynValue>& route_races);

// A race that the player may choose for an objective.
struct ChoiceGoalRace {
  i64 year = 0;
  i64 program_id = 0;
};

// The alternatives among `rows` whose sort id is in `sort_ids` and is shared by two or more rows.
std::vector<ChoiceGoalRace> choice_goal_races(std::span<const RouteRaceRow> rows,
                                              const std::set<i64>& sort_ids,
                                              const std::map<i64, i64>& rows_per_sort_id);

struct ProgramRule {
  i64 base = 0;  // the program that this one is a variant of, or 0
  i64 group = 0;
  i64 permission = 0;
};

struct CharaProgramTables {
  // Character id -> its program groups.
  std::unordered_map<i64, std::vector<i64>> chara_groups;
  std::unordered_map<i64, ProgramRule> programs;
  // Base program id -> its variants, ascending.
  std::unordered_map<i64, std::vector<i64>> programs_by_base;
};

// Reads the document of chara_program.json.
CharaProgramTables chara_program_load(const DynValue& document);

// The variants of a base program that belong to one of the program groups, ascending.
std::vector<i64> program_variants(const CharaProgramTables& tables, i64 base_program_id,
                                  std::span<const i64> groups);

using RaceFanTable = std::unordered_map<i64, i64>;

// Reads the document of race_fans.json. One bad entry empties the table.
RaceFanTable race_fans_load(const DynValue& document);

}  // namespace velmor::data
