// Fixed uniform draws for every trainee card of master.mdb: 80 turns by 6 slots, each the first
// draw of a generator seeded from the card, the turn and the slot, so that a card's draws never
// change with the rest of the data.
#pragma once

#include <vector>

#include "engines/policy_tables/master_db.h"

namespace velmor::engines {

struct TipTable {
  std::vector<i64> index;     // [L]: card id -> its row, -1 elsewhere
  std::vector<double> draws;  // [n, 80, 6]
};

// Throws TableFailure with the query's text.
TipTable tip_table_build(const MasterDbContext& handle);

}  // namespace velmor::engines
