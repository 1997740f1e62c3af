// The local time zone as the schedule sees it: a local date and time to an instant and back, so
// that a window of 20:00-23:30 means 20:00 on the wall clock on every day of the year.
#pragma once

#include "core/time/date_time.h"
#include "platform/types.h"

namespace velmor::schedule {

// A local date and time; its utc_offset is not read.
using LocalDateTime = DateTime;

class LocalZone {
 public:
  virtual ~LocalZone() = default;
  // Microseconds since 1970 UTC. A repeated local time maps to its first instant, a skipped one
  // is read with the offset in force before the change.
  virtual i64 to_utc(const LocalDateTime& local) const = 0;
  virtual LocalDateTime from_utc(i64 microseconds) const = 0;
};

// Offsets of a zone at an instant in seconds (local minus UTC) are all a zone needs.
class OffsetZone : public LocalZone {
 public:
  using OffsetAt = i64 (*)(i64 unix_seconds);
  explicit OffsetZone(OffsetAt offset_at) : offset_at_(offset_at) {}

  i64 to_utc(const LocalDateTime& local) const override;
  LocalDateTime from_utc(i64 microseconds) const override;

 private:
  OffsetAt offset_at_;
};

// The machine's zone.
const LocalZone& system_local_zone();

}  // namespace velmor::schedule
