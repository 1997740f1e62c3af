// Calendar dates and times of day, their texts, and the game day. An instant is seconds since
// 1970-01-01 UTC, as Clock::now gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor {

struct DateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
  int utc_offset = 0;  // Seconds east of UTC.

  bool operator==(const DateTime&) const = default;
};

// These throw ValueError or OverflowError for an instant outside the years 1 to 9999.
DateTime utc_time_of(double instant);
DateTime local_time_of(double instant);
DateTime eastern_time_of(double instant);

// The instant of a time at its own utc_offset; of a time on the machine's wall clock.
double instant_of(const DateTime& time);
double instant_of_local(const DateTime& time);

bool is_valid(const DateTime& time);
// Days since 1970-01-01.
i64 day_number(const DateTime& time);
// 0 for Monday to 6 for Sunday.
int weekday(const DateTime& time);

// Expands %Y %y %m %d %H %I %p %M %S, %f (microseconds), %.3f (a point and milliseconds), %a %b
// (English short names), %z ("+0900"), %:z ("+09:00") and %%.
std::string format_time(const DateTime& time, std::string_view pattern);
// "%Y-%m-%d %H:%M:%S" in local time; empty for an instant that cannot be shown.
std::string strftime_format(double instant);
// "%Y-%m-%dT%H:%M:%S", with the microseconds unless they are zero.
std::string iso_local_text(const DateTime& time);

struct IsoTime {
  DateTime time;
  bool has_zone = false;
};
// Reads an ISO 8601 calendar or week date, with or without a time and a zone.
std::optional<IsoTime> iso_read(std::string_view text);
// A local date and time without a zone, as iso_local_text writes it (and the other ISO forms).
std::optional<DateTime> iso_local_read(std::string_view text);
// "%a %d %b, %H:%M" of such a text; nothing when it does not read.
std::optional<std::string> schedule_time_display(const std::optional<std::string>& text);

// The game's day begins at 11:00 US Eastern time. As "%Y-%m-%d".
std::string game_day_of(double instant);
i64 game_day_start(double instant);
i64 next_game_day_start(double instant);
// The instant of a US Eastern date at `seconds` after its midnight.
i64 eastern_to_instant(const DateTime& date, i64 seconds);

}  // namespace velmor
