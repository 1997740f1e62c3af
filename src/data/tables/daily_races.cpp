/*
 * Turns the daily race rows into a catalog sorted by id, in which a later row replaces an earlier
 * one with the same id.
 */
#include "data/tables/daily_races.h"

#include "core/value/value.h"
#include "data/tables/record_values.h"

namespace velmor::data {

std::map<i64, DailyRaceEntry> daily_race_catalog_build(const DynValue& rows) {
  std::map<i64, DailyRaceEntry> catalog;
  for (const DynValue& row : rows.items()) {
    const auto id = try_int(row["id"]);
    const auto group_id = py_int_or_zero_opt(row["group_id"]);
    const auto difficulty = py_int_or_zero_opt(row["difficulty"]);
    // All three numbers must be readable; a missing name alone does not drop the row.
    if (!id || !group_id || !difficulty) continue;
    catalog[*id] = {
        .name = py_str_or(row["name"], fmt::format("Daily Race {}", *id)),
        .group_name = py_str_or(row["group_name"], fmt::format("group {}", row["group_id"])),
        .group_id = *group_id,
        .difficulty = *difficulty};
  }
  return catalog;
}

}  // namespace velmor::data
