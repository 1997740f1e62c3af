// The race and career-route tables that race planning reads. Rows stay as the data files hold them.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::data {

// Rows by integer id, walked in the order in which their ids first appeared.
class IdKeyedTable {
 public:
  using Entry = std::pair<i64, DynValue>;

  // A repeated id keeps its place and takes the new row.
  void set(i64 id, DynValue row);
  const DynValue* find(i64 id) const;

  bool contains(i64 id) const { return positions_.contains(id); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<i64, size_t> positions_;
};

// One objective of a career route.
struct RouteRaceRecord {
  i64 turn = 0;
  i64 condition_id = 0;  // the race program, or the grade for condition type 2
  i64 target_type = 0;
  i64 condition_type = 0;     // 1 a named race, 2 races of a grade, 3 a fan count
  i64 condition_value_1 = 0;  // the place to reach, or the fans
  i64 determine_race_for_generate = 0;
};

struct RaceMap {
  // Calendar race id (year * 100000 + program id) -> program_id, race_instance_id, turn, name.
  IdKeyedTable meta;
  // Program id -> race_instance_id, month, half, name, ground, distance, need_fan_count.
  IdKeyedTable program;
  // Race instance id -> its program ids.
  std::unordered_map<i64, std::vector<i64>> instance;
  std::unordered_map<i64, RouteRaceRecord> route_race_by_id;
  // Race group id -> the programs that count as that race.
  std::unordered_map<i64, std::set<i64>> race_group_programs;
  std::unordered_map<i64, std::string> grade_by_program;
  std::unordered_map<std::string, std::string> grade_by_name;
  // Program id -> fans for a win, always above 0.
  std::unordered_map<i64, i64> fans_by_program;
};

struct RouteTables {
  RaceMap race_map;
  // The route rows (id, chara_id, scenario_id, priority, race_set_id); null without route files.
  DynValue routes;
  // race_set_id -> its objective rows, in file order.
  std::unordered_map<i64, std::vector<DynValue>> route_races_by_set;
};

// Reads an object whose member names are integers. Throws on any other truthy value.
IdKeyedTable id_keyed_table_read(const DynValue& value);

// Throws when race_map.json exists and cannot be used. A missing one gives empty tables, and the
// other files only log a warning.
RaceMap load_race_map(const Path& base);

// Throws what load_race_map throws. Missing or malformed route files give no routes.
RouteTables route_tables_load(const Path& base);

// The program's row, or an empty object when there is none.
const DynValue& program_row_get(const RaceMap& race_map, i64 program_id);

// `int(row.get(key) or 0)`: a row that is not an object fails as it would there.
i64 int_member(const DynValue& row, std::string_view key);

}  // namespace velmor::data
