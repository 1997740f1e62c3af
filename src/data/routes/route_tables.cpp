/*
 * Turns the JSON files of the data folder into the lookup tables that race planning reads. The
 * race map comes first, each small reader filling its own part of the map it is handed, and the
 * route rows follow. How a failure is treated depends on the file: an unusable race_map.json stops
 * the load with an exception, the files beside it cost a warning and the rows not yet read, and
 * unusable route files leave the routes null.
 */
#include "data/routes/route_tables.h"

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/files/data_files.h"

namespace velmor::data {
namespace {

constexpr Logger kLog("planner_io");

// JSON member names are text, so the race instance ids go through py_int. This reader runs outside
// read_optional, so one bad id fails the whole race map.
void read_instances(const DynValue& instances, RaceMap& map) {
  for (const auto& [key, programs] : py_dict_or_empty(instances)) {
    std::vector<i64> ids;
    for (const DynValue& id : py_list(programs)) ids.push_back(py_int(id));
    map.instance[py_int(key)] = std::move(ids);
  }
}

void read_grades(const DynValue& document, RaceMap& map) {
  for (const DynValue& row : py_items(document.get("races"))) {
    // The program_id decides, and the row's id stands in when that is missing or zero.
    const i64 id = py_int_or_zero(py_or(py_dict_get(row, "program_id"), row["id"]));
    const std::string grade = py_str_or_empty(row["type"]);
    const std::string name = py_str_or_empty(row["name"]);
    if (grade.empty()) continue;
    // For a repeated program the last row wins, while for a repeated name the first one does. Two
    // rows of one name graded G1 and then G2 under different ids keep both grades by program, but
    // the name answers G1.
    if (id != 0) map.grade_by_program[id] = grade;
    if (!name.empty()) map.grade_by_name.try_emplace(name, grade);
  }
}

void read_fan_yields(const DynValue& document, RaceMap& map) {
  for (const DynValue& row : py_items(document)) {
    const i64 id = int_member(row, "program_id");
    const i64 fans = int_member(row, "fans");
    // Leaving out zero keeps the rule that a stored yield is above 0. The first row of a program
    // wins.
    if (id != 0 && fans > 0) map.fans_by_program.try_emplace(id, fans);
  }
}

void read_route_races(const DynValue& document, RaceMap& map) {
  for (const DynValue& row : py_list(document)) {
    const i64 id = int_member(row, "id");
    if (id == 0) continue;
    // A later row with the same id replaces the whole record. Id 0 means that the row had none, so
    // it is skipped above.
    map.route_race_by_id[id] = {
        .turn = int_member(row, "turn"),
        .condition_id = int_member(row, "condition_id"),
        .target_type = int_member(row, "target_type"),
        .condition_type = int_member(row, "condition_type"),
        .condition_value_1 = int_member(row, "condition_value_1"),
        .determine_race_for_generate = quiet_int(row["determine_race_for_generate"])};
  }
}

void read_race_groups(const DynValue& document, RaceMap& map) {
  for (const DynValue& row : py_list(document)) {
    const i64 group = int_member(row, "race_group_id");
    const i64 program = int_member(row, "race_program_id");
    if (group != 0 && program != 0) map.race_group_programs[group].insert(program);
  }
}

// Reads a file that planning can do without, and answers why it stopped short. The rows before a
// bad one stay.
std::optional<std::string> read_optional(const Path& path, void (*read)(const DynValue&, RaceMap&),
                                         RaceMap& map) {
  try {
    // A missing file counts as success, so it is not logged.
    if (path_exists(path)) read(json_data_file_load(path), map);
    return std::nullopt;
  } catch (const Error& error) {
    return error.message();
  }
}

// Each file is read in a call of its own, so a bad one does not keep the next from being read.
void read_optional_files(const Path& base, RaceMap& map) {
  const Path grades = public_data_folder(base) / file::kPublicRaceList;
  if (const auto why = read_optional(grades, read_grades, map)) {
    kLog.warn("failed to load race grades from {}: {}", grades.string(), *why);
  }
  if (auto why = read_optional(data_file_path(base, file::kRacePlanner), read_fan_yields, map)) {
    kLog.warn("race fan yields unavailable ({})", *why);
  }
  if (auto why = read_optional(data_file_path(base, file::kRouteRaces), read_route_races, map)) {
    kLog.warn("failed to load {}: {}", file::kRouteRaces, *why);
  }
  if (auto why = read_optional(data_file_path(base, file::kRaceGroups), read_race_groups, map)) {
    kLog.warn("failed to load {}: {}", file::kRaceGroups, *why);
  }
}

// Both files are parsed before the tables are touched, so a failure in either leaves no
// half-filled routes.
void read_routes(const Path& base, RouteTables& tables) {
  DynValue routes = json_data_file_load(data_file_path(base, file::kRoutes));
  const DynValue races = json_data_file_load(data_file_path(base, file::kRouteRaces));
  for (const DynValue& row : py_items(races)) {
    // A row whose race_set_id cannot be read is dropped on its own; one that lacks it is filed
    // under set 0.
    if (const auto set_id = attempt([&] { return int_member(row, "race_set_id"); })) {
      tables.route_races_by_set[*set_id].push_back(row);
    }
  }
  // Assigned last, and an empty document becomes an empty array, so that null keeps meaning that
  // the route files could not be used.
  tables.routes = routes.truthy() ? std::move(routes) : DynValue(DynArray{});
}

}  // namespace

// The map holds indexes into the vector. Setting 5, 3 and 5 again leaves the entries 5, 3, with
// the newer row at index 0.
void IdKeyedTable::set(i64 id, DynValue row) {
  const auto [position, is_new] = positions_.try_emplace(id, entries_.size());
  if (is_new) entries_.emplace_back(id, nullptr);
  entries_[position->second].second = std::move(row);
}

// The pointer leads into the vector, so adding another id may invalidate it.
const DynValue* IdKeyedTable::find(i64 id) const {
  const size_t* position = find_in(positions_, id);
  return position ? &entries_[*position].second : nullptr;
}

IdKeyedTable id_keyed_table_read(const DynValue& value) {
  IdKeyedTable table;
  for (const auto& [key, row] : py_dict_or_empty(value)) table.set(py_int(key), row);
  return table;
}

RaceMap load_race_map(const Path& base) {
  const Path path = data_file_path(base, file::kRaceMap);
  // Without this file the optional ones are not read either.
  if (!path_exists(path)) return {};
  const DynValue document = json_data_file_load(path);
  RaceMap map{.meta = id_keyed_table_read(py_dict_get(document, "meta")),
              .program = id_keyed_table_read(document["program"])};
  read_instances(document["instance"], map);
  read_optional_files(base, map);
  return map;
}

RouteTables route_tables_load(const Path& base) {
  RouteTables tables{.race_map = load_race_map(base)};
  // Only the routes are guarded; what load_race_map throws has already passed to the caller.
  attempt([&] { read_routes(base, tables); });
  return tables;
}

const DynValue& program_row_get(const RaceMap& race_map, i64 program_id) {
  // Static, because the function returns a reference that must outlive the call. A row that is
  // present but empty is answered with this one too.
  static const DynValue kEmpty = DynObject{};
  const DynValue* row = race_map.program.find(program_id);
  return row && row->truthy() ? *row : kEmpty;
}

i64 int_member(const DynValue& row, std::string_view key) {
  return py_int_or_zero(py_dict_get(row, key));
}

}  // namespace velmor::data
