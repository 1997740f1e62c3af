/*
 * Copies states and looks up support cards through a table that maps card ids to rows.
 */
#include "engines/simulator/sim_state.h"

#include <algorithm>

namespace velmor::engines {

SimState clone_sim_state(const SimState& state) { return state; }

i64 sim_card_row(const SimCardTable& table, i64 card_id) {
  if (table.row_of_card.empty()) return -1;
  const auto last = static_cast<i64>(table.row_of_card.size()) - 1;
  // Ids outside the table read its nearest end: with 100 entries, id 250 reads entry 99.
  return table.row_of_card[static_cast<std::size_t>(std::clamp<i64>(card_id, 0, last))];
}

i64 sim_card_type(const SimCardTable* table, i64 card_id) {
  if (table == nullptr) return 0;
  const i64 row = sim_card_row(*table, card_id);
  if (row < 0 || row >= static_cast<i64>(table->card_types.size())) return 0;
  return table->card_types[static_cast<std::size_t>(row)];
}

}  // namespace velmor::engines
