// The run history as the dashboard's history page shows it.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::services {

// The newest `limit` "runs" as flat rows, with the totals, the leaderboard and the hall of fame of
// all `records` (oldest first). Throws on a number that cannot be read.
DynObject run_history_view(const DynArray& records, i64 limit, double now);

}  // namespace velmor::services
