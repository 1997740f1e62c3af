/*
 * Formats a server time as UTC text, with the caller's clock as the fallback for a value that
 * cannot be used.
 */
#include "game/api/exchange_time.h"

#include "core/time/date_time.h"
#include "core/value/value.h"

namespace velmor::game {

std::string exchange_time_text(const DynValue& server_time, double now) {
  constexpr i64 kEarliest = -43'200;
  constexpr i64 kLatest = 32'536'850'399;
  const auto seconds = try_int(server_time);
  // Both bounds are inclusive, and a value that try_int cannot read counts as unusable too.
  const bool usable = seconds && *seconds >= kEarliest && *seconds <= kLatest;
  const DateTime time = utc_time_of(usable ? static_cast<double>(*seconds) : now);
  return fmt::format("{}/{:02}/{:02} {}:{:02}:{:02}", time.year, time.month, time.day, time.hour,
                     time.minute, time.second);
}

}  // namespace velmor::game
