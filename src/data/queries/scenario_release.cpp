/*
 * Checks the start date of a single scenario in master.mdb and returns a refusal text while that
 * date lies ahead.
 */
#include "data/queries/scenario_release.h"

#include "data/queries/master_query.h"

namespace velmor::data {
namespace {

constexpr i64 kGrandMasters = 5;

}  // namespace

std::optional<std::string> gm_available_check(const Path& master_mdb, i64 scenario_id, i64 now) {
  if (scenario_id != kGrandMasters) return std::nullopt;
  const auto database = mdb_connect_readonly(master_mdb);
  if (!database) return std::nullopt;
  const auto start_dates = mdb_rows_collect(
      *database, "SELECT start_date FROM single_mode_scenario WHERE id = ?1",
      DynArray{kGrandMasters}, [](const Statement& row) { return row.integer(0); });
  // A failed query lets the start go on, but a query that succeeds without a row refuses. A start
  // date equal to `now` counts as open.
  if (!start_dates || (!start_dates->empty() && now >= start_dates->front())) return std::nullopt;
  return "Grand Masters is not in your game yet - it opens with the scenario's release on Global. "
         "Pick another scenario until then; nothing was sent to the game.";
}

}  // namespace velmor::data
