/*
 * Reads two rank tables of the master data into arrays that a multimap puts in ascending order.
 */
#include "data/derived/rank_tables.h"

#include "core/error.h"
#include "data/derived/master_rows.h"

namespace velmor::data {

DynArray rank_thresholds_build(const MasterTables& master) {
  std::multimap<i64, DynValue> ranks;
  for (const SqliteRow row : master_rows(master, "single_mode_rank")) {
    DynObject rank;
    if (attempt([&] { copy_int_columns(row, {"id", "min_value", "max_value"}, rank); })) {
      // Runs only when all three columns were read, so min_value is known to be readable here.
      ranks.emplace(sqlite_row_int(row, "min_value"), std::move(rank));
    }
  }
  return values_in_key_order(std::move(ranks));
}

DynArray bond_rank_build(const MasterTables& master) {
  std::multimap<i64, DynValue> points;
  for (const SqliteRow row : master_rows(master, "love_rank")) {
    const i64 rank = sqlite_row_int(row, "rank");
    // The rank only sets the order; the array holds just the points.
    points.emplace(rank, sqlite_row_int(row, "total_point"));
  }
  return values_in_key_order(std::move(points));
}

}  // namespace velmor::data
