/*
 * Opens the database, picks the saddle rows of one type and follows each through race instance,
 * race and course set to a ground and a distance. The lookup maps are built before the loop, which
 * then only joins. An Error raised on the way ends in an empty list and does not reach the caller.
 */
#include "data/derived/g1_saddles.h"

#include <algorithm>
#include <unordered_map>

#include "data/mdb/master_tables.h"
#include "data/mdb/sqlite_file.h"

namespace velmor::data {
namespace {

constexpr i64 kG1SaddleType = 3;

std::unordered_map<i64, i64> column_by_id(const MasterTables& master, std::string_view table,
                                          std::string_view column) {
  std::unordered_map<i64, i64> values;
  for (const SqliteRow row : master_rows(master, table)) {
    values[sqlite_row_int(row, "id")] = sqlite_row_int(row, column);
  }
  return values;
}

}  // namespace

std::vector<G1Saddle> g1_saddle_distances(const Path& master_mdb) {
  if (master_mdb.empty()) return {};
  std::vector<G1Saddle> saddles;
  try {
    const MasterTables master = master_tables_read(SqliteFile::open(master_mdb));
    const auto race_of_instance = column_by_id(master, "race_instance", "race_id");
    const auto course_of_race = column_by_id(master, "race", "course_set");
    const auto ground_of_course = column_by_id(master, "race_course_set", "ground");
    const auto distance_of_course = column_by_id(master, "race_course_set", "distance");
    for (const SqliteRow row : master_rows(master, "single_mode_wins_saddle")) {
      if (sqlite_row_int(row, "win_saddle_type") != kG1SaddleType) continue;
      const auto race = race_of_instance.find(sqlite_row_int(row, "race_instance_id_1"));
      // A saddle whose race cannot be resolved is left out, not listed with zeros.
      if (race == race_of_instance.end()) continue;
      const auto course = course_of_race.find(race->second);
      // Ground and distance come from the same rows of the same table, so finding an id in one map
      // proves it is in the other. Both at() calls below rely on that.
      if (course == course_of_race.end() || !ground_of_course.contains(course->second)) continue;
      saddles.push_back({.id = sqlite_row_int(row, "id"),
                         .ground = ground_of_course.at(course->second),
                         .distance = distance_of_course.at(course->second)});
    }
  } catch (const Error&) {
    // Saddles gathered before the failure are dropped too, so a caller never gets a partial list.
    return {};
  }
  std::ranges::sort(saddles, {}, &G1Saddle::id);
  return saddles;
}

}  // namespace velmor::data
