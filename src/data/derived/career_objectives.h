// The career objectives table: for every trainee and scenario, what the game demands and by when.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// {"meta", "characters"}. Of several routes for one trainee and scenario, the one with the lowest
// priority and id is kept.
DynObject objectives_from_master(const MasterTables& master);

}  // namespace velmor::data
