// One config.json serves every account, but some settings belong to the account that is signed in.
// An account switch stores those of the account it leaves as that account's overlay, and puts back
// the overlay of the account it reaches.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor {

// The account's own members of `settings`, in their fixed order.
DynObject account_settings_capture(const DynValue& settings);

// Replaces the account's own settings by the overlay. When the overlay is no object, the account
// has none yet: only what the last account was running is cleared, and its preferences carry over.
void account_overlay_apply(DynObject& settings, const DynValue& overlay);

}  // namespace velmor
