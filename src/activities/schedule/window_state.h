// Where the week stands at one local moment: inside a run window, or how long until the next.
#pragma once

#include "activities/schedule/local_zone.h"
#include "core/value/dyn_value.h"

namespace velmor::schedule {

// {"should_run", "mode", "seconds_to", "ref", "window"}; mode is "paused", "running",
// "upcoming" or "none". Throws the get and iteration errors of a misshaped configuration.
DynValue schedule_window_state(const DynValue& config, const LocalDateTime& now,
                               const LocalZone& zone);
// Likewise for `now` as the wall clock shows it at `instant` (microseconds since 1970 UTC).
DynValue schedule_window_state_at(const DynValue& config, const LocalDateTime& now, i64 instant,
                                  const LocalZone& zone);
// The local time `minutes` of real time after `now`. Throws OverflowError far outside the
// calendar.
LocalDateTime local_after_minutes(const LocalZone& zone, const LocalDateTime& now, i128 minutes);

// Compared by date, time of day, then fraction.
bool local_before(const LocalDateTime& a, const LocalDateTime& b);
const char* weekday_key(const LocalDateTime& day);

}  // namespace velmor::schedule
