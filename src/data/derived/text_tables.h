// The tables that are made of the game's texts. Unreadable rows are passed over.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// Character id -> name.
DynObject chara_names_build(const MasterTables& master);

// Index -> text, over all categories. The last row of an index holds.
DynObject text_index_build(const MasterTables& master);

// {"stories", "skills", "conditions", "cards", "supports"}: whose event each story is, and the
// names that event texts refer to.
DynObject event_tables_build(const MasterTables& master);

// Result code -> {"title", "body"}, with the codes in text order.
DynObject result_codes_build(const MasterTables& master);

// Factor id -> its name, stars and category, which the id's digits encode.
DynObject factor_map_build(const MasterTables& master);

}  // namespace velmor::data
