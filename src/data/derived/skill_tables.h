// The tables that describe skills and who can buy them.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// Skill id -> its name, cost and effects, and the styles, distances and surfaces that it needs.
DynObject skill_data_build(const MasterTables& master);

// Trainee card id -> [skill id, potential level] pairs, ascending. Unreadable rows are passed over.
DynObject skill_shop_sets_build(const MasterTables& master);

}  // namespace velmor::data
