// Reading times that a file or the game holds as text or as a number.
#pragma once

#include <optional>
#include <string_view>

#include "core/time/date_time.h"
#include "core/value/dyn_value.h"

namespace velmor {

// How records write an instant in UTC.
inline constexpr std::string_view kUtcStampPattern = "%Y-%m-%dT%H:%M:%SZ";

// Matches the whole text against a pattern of %Y %m %d %H %M %S. Only the year needs its leading
// zeros, letters match in either case, and the date must exist. The second may be 60 or 61.
std::optional<DateTime> py_strptime(std::string_view text, std::string_view pattern);

// The instant of a text of the form kUtcStampPattern.
std::optional<i64> iso_utc_seconds(std::string_view text);

// The game's date and time texts, "2025-01-31 23:59:59" in UTC: the seconds of the first 19
// characters of the trimmed text. 0 for a value that is no such text or names no existing time.
double game_time_seconds(const DynValue& value);

// The instant of a value that is either Unix seconds or a date in local time; 0 for anything else.
i64 time_value_seconds(const DynValue& value);

}  // namespace velmor
