// Small readings of a start's setup that the session loop and step share: its borrowed parent, a
// setup with the account's own parents in its place, and how many veterans one clean-up may free.
#pragma once

#include <optional>

#include "activities/independent_training/runner/it_runner.h"

namespace velmor::activities {

// The trained_chara_id of the setup's borrowed parent; 0 when it borrows none.
i64 it_setup_rental_parent(const DynValue& setup);
// A setup built afresh with two of the account's own parents, or nothing.
std::optional<DynValue> it_own_parents_setup(ItRunner& runner);
// How many veterans one box-full clean-up may delete: veterans_auto_delete_max (5 when unset),
// drawn within a fifth either way, 1 to 200.
i64 it_cleanup_max(const ItHooks& hooks);

}  // namespace velmor::activities
