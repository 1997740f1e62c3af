// The race planner's table: every race of the calendar, once per turn on which it is held.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// By turn, then grade, then program id.
DynArray race_planner_build(const MasterTables& master);

}  // namespace velmor::data
