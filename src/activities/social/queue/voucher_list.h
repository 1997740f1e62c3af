// The trainee vouchers that an account holds, each with the trainees it can be exchanged for now,
// for the dashboard's social overview.
#pragma once

#include "activities/social/common/game_catalog.h"

namespace velmor::activities {

// [{"item_id", "name", "about", "count", "options": [... "owned"]}] in ascending item id. A
// malformed table or count throws.
DynValue trainee_voucher_list(const GameCatalog& catalog, const DynValue& held_items,
                              const DynValue& owned_trainees, double now);

}  // namespace velmor::activities
