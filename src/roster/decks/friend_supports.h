// The support cards that an account's friends lend.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

// {"viewer_id", "support_card_id"} for each friend in a reply's "summary_user_info_array".
DynArray friend_support_entries(const DynValue& friends);

}  // namespace velmor::roster
