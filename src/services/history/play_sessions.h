// Careers grouped into the sessions in which they were played. Independent Training counts in none.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::services {

// How many of the newest records the session views look at.
inline constexpr size_t kSessionRecordWindow = 1000;

// One row for each career recorded since the statistics' "started_at". A record that cannot be read
// is left out.
DynArray session_runs_rows(const DynValue& statistics, const DynArray& records);

// "current" (the statistics with their careers), the newest `count` "sessions", and the "lifetime"
// totals. Throws on a score or a fan count that is no number.
DynObject career_sessions_rows(DynValue statistics, const DynArray& records, size_t count);

}  // namespace velmor::services
