// What each support card gives during a career, level by level.
#pragma once

#include "core/value/dyn_value.h"
#include "data/mdb/master_tables.h"

namespace velmor::data {

// {"support_cards": one record per card, by rarity, training, name and id;
//  "level_exp": the experience that each level takes, by rarity and level}.
DynObject support_effects_build(const MasterTables& master);

}  // namespace velmor::data
