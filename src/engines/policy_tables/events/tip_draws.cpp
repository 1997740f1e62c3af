/*
 * Builds the table in two passes over the sorted card ids: first the id-to-row index, then the
 * draws, stored flat so that row r, turn t and slot s sit at (r * 80 + t) * 6 + s - 1.
 */
#include "engines/policy_tables/events/tip_draws.h"

#include "core/random/py_random.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

TipTable tip_table_build(const MasterDbContext& handle) {
  constexpr i64 kTurns = 80;
  constexpr i64 kSlots = 6;
  std::vector<i64> ids;
  for (const IntRow& row : take(
           mdb_query_int_rows(handle, "SELECT id FROM card_data WHERE id < 1000000 ORDER BY id"))) {
    ids.push_back(row.at(0));
  }
  TipTable tips;
  // The ids are sorted, so the last one sets the length: cards 3 and 5 give -1, -1, -1, 0, -1, 1.
  tips.index.assign(ids.empty() ? 0 : static_cast<size_t>(ids.back() + 1), -1);
  for (size_t position = 0; position < ids.size(); ++position) {
    if (ids[position] >= 0)
      tips.index[static_cast<size_t>(ids[position])] = static_cast<i64>(position);
  }
  tips.draws.reserve(ids.size() * kTurns * kSlots);
  for (const i64 id : ids) {
    for (i64 turn = 0; turn < kTurns; ++turn) {
      for (i64 slot = 1; slot <= kSlots; ++slot) {
        // The low byte of id x 2^20 + turn x 2^8 is free for the slot.
        const i128 seed = (static_cast<i128>(id) * 1048576 + turn * 256) ^ slot;
        tips.draws.push_back(PyRandom(seed).random());
      }
    }
  }
  return tips;
}

}  // namespace velmor::engines
