// The turn's offers of the MANT shop as the career's log shows them: what each costs, whether it
// can be had, and what the plain tiers would pick. Nothing is bought by this.
#pragma once

#include "career/mant/mant_run_state.h"

namespace velmor::career {

// One row for each offer of an item that the catalogue knows.
DynArray shop_item_buy_list(const DynValue& state, const DynValue& settings,
                            const MantRunState& run);

}  // namespace velmor::career
