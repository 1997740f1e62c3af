#include "activities/schedule/local_zone.h"

#include <algorithm>

#include "core/text/numbers.h"
#include "platform/system.h"

namespace velmor::schedule {
namespace {

constexpr i64 kDay = 86'400;
constexpr i64 kMicro = 1'000'000;

i64 wall_seconds(const LocalDateTime& local) {
  return day_number(local) * kDay + local.hour * 3600 + local.minute * 60 + local.second;
}

}  // namespace

i64 OffsetZone::to_utc(const LocalDateTime& local) const {
  const i64 wall = wall_seconds(local);
  const i64 first = offset_at_(wall);
  const i64 guess = wall - first;
  const i64 there = offset_at_(guess);
  i64 instant = guess;
  if (there == first) {
    // The day before tells whether this local time also occurred under an earlier offset.
    const i64 before = offset_at_(guess - kDay);
    if (before != first && offset_at_(wall - before) == before) instant = wall - before;
  } else {
    const i64 second = wall - there;
    // A skipped local time is read with the offset in force before the change.
    instant = offset_at_(second) == there ? second : std::max(guess, second);
  }
  return instant * kMicro + local.microsecond;
}

LocalDateTime OffsetZone::from_utc(i64 microseconds) const {
  const i64 seconds = floor_div(microseconds, kMicro);
  const i64 wall = seconds + offset_at_(seconds);
  LocalDateTime local;
  try {
    local = utc_time_of(static_cast<double>(wall));
  } catch (const Error&) {
    return LocalDateTime{.year = 1};
  }
  local.microsecond = static_cast<int>(floor_mod(microseconds, kMicro));
  local.utc_offset = 0;
  return local;
}

const LocalZone& system_local_zone() {
  static const OffsetZone zone(platform::local_utc_offset);
  return zone;
}

}  // namespace velmor::schedule
