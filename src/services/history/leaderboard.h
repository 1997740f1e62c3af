// The runs with the highest rank scores.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::services {

// Best first, down to the rank `limit`. Equal scores share a rank (1, 2, 2, 4), so there may be up
// to twice as many rows. Throws on a score or a fan count that is no number.
DynArray leaderboard_rows(const DynArray& runs, size_t limit);

}  // namespace velmor::services
