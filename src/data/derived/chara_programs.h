// The races that differ from one character to the next.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// Trainee card id -> the program of its debut race. Unreadable rows are passed over.
DynObject debut_races_build(const MasterTables& master);

// {"chara_groups": character id -> program groups; "programs": every variant and its base}. Empty
// unless there are both.
DynObject chara_program_build(const MasterTables& master);

}  // namespace velmor::data
