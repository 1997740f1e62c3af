// The point thresholds of ranks.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// {"id", "min_value", "max_value"} of each career rank, ascending. Unreadable rows are left out.
DynArray rank_thresholds_build(const MasterTables& master);

// The bond points at which each bond rank begins.
DynArray bond_rank_build(const MasterTables& master);

}  // namespace velmor::data
