// The tables that describe items and what they can be exchanged for.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// Item id -> its name, category, sale price and limit.
DynObject item_catalog_build(const MasterTables& master);

// Voucher item id -> {"name", "about", "options"}: the trainees that one voucher buys.
DynObject trainee_vouchers_build(const MasterTables& master);

}  // namespace velmor::data
