/*
 * Converts between instants, in seconds since 1970, and calendar fields, reads and writes them as
 * text, and finds the game day, which starts at 11:00 New York time. Instants become fields in
 * time_in_zone, and wall times become instants in instant_in_zone; both take the zone as a
 * function from an instant to its offset. Days count from 1970-01-01, which makes day_number and
 * midnight_of inverses within years 1 to 9999. Parsing fills in fields as read and leaves it to
 * is_valid to reject the result.
 */
#include "core/time/date_time.h"

#include <fmt/core.h>
#include <unicode/timezone.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>

#include "core/error.h"
#include "core/text/numbers.h"
#include "core/text/regex.h"
#include "platform/system.h"

namespace velmor {
namespace {

namespace chrono = std::chrono;

constexpr i64 kDay = 86'400;
constexpr i64 kHour = 3'600;
constexpr i64 kMicroseconds = 1'000'000;
constexpr i64 kFirstDay = -719'162;  // 0001-01-01
constexpr i64 kLastDay = 2'932'896;  // 9999-12-31
constexpr int kResetHour = 11;

chrono::year_month_day date_of(const DateTime& time) {
  return chrono::year(time.year) / time.month / time.day;
}

DateTime midnight_of(i64 day) {
  // Comes before the conversion, because chrono's year holds a small range and gives no dependable
  // date beyond it.
  if (day < kFirstDay || day > kLastDay) throw overflow_error("date value out of range");
  const chrono::year_month_day date{chrono::sys_days(chrono::days(day))};
  return {.year = static_cast<int>(date.year()),
          .month = static_cast<int>(static_cast<unsigned>(date.month())),
          .day = static_cast<int>(static_cast<unsigned>(date.day()))};
}

i64 eastern_offset(i64 unix_seconds) {
  static const std::unique_ptr<const icu::TimeZone> zone(
      icu::TimeZone::createTimeZone("America/New_York"));
  i32 standard_ms = 0;
  i32 daylight_ms = 0;
  UErrorCode status = U_ZERO_ERROR;
  // `false` says that the time given is UTC, not local. The offset comes in two parts: in summer
  // -5 hours and +1 hour, which add up to -14,400 seconds.
  zone->getOffset(static_cast<double>(unix_seconds) * 1000, false, standard_ms, daylight_ms,
                  status);
  return (standard_ms + daylight_ms) / 1000;
}

DateTime time_in_zone(double instant, i64 (*offset_at)(i64)) {
  constexpr double kLargestInstant = 1e15;
  if (std::isnan(instant)) throw value_error("Invalid value NaN (not a number)");
  // Also catches infinity, and keeps the cast to i64 below in range.
  if (std::abs(instant) > kLargestInstant) {
    throw overflow_error("timestamp out of range for platform time_t");
  }
  const double whole = std::trunc(instant);
  // Rounding can reach a full 1,000,000, and instants before 1970 give a negative fraction; the
  // floored division carries either into the seconds. For -0.25 the fraction is -250,000, so the
  // second is -1 and the microsecond 750,000.
  const i64 fraction = py_round_to_int((instant - whole) * kMicroseconds);
  const i64 seconds = static_cast<i64>(whole) + floor_div(fraction, kMicroseconds);
  const i64 offset = offset_at(seconds);

  // The offset goes in before the split, so that the date and the time of day both belong to the
  // zone.
  DateTime time = midnight_of(floor_div(seconds + offset, kDay));
  const auto of_day = static_cast<int>(floor_mod(seconds + offset, kDay));
  time.hour = of_day / 3600;
  time.minute = of_day / 60 % 60;
  time.second = of_day % 60;
  time.microsecond = static_cast<int>(floor_mod(fraction, kMicroseconds));
  time.utc_offset = static_cast<int>(offset);
  return time;
}

// The fields read as if they were UTC. The offset and the microseconds are left to the caller.
i64 wall_seconds(const DateTime& time) {
  return day_number(time) * kDay + time.hour * kHour + time.minute * 60 + time.second;
}

// The second look settles the hours around a change of the offset.
i64 instant_in_zone(i64 wall, i64 (*offset_at)(i64)) {
  // Take 03:30 on the morning New York clocks go forward: the first look finds -5 hours and
  // guesses 08:30 UTC, where the offset is already -4, so the answer is 07:30 UTC.
  return wall - offset_at(wall - offset_at(wall));
}

// The sign is written apart from the magnitude, so -19,800 gives "-05:30" with a colon as
// separator. Odd seconds are dropped.
std::string offset_text(int offset, std::string_view separator) {
  const int minutes = std::abs(offset) / 60;
  return fmt::format("{}{:02}{}{:02}", offset < 0 ? '-' : '+', minutes / 60, separator,
                     minutes % 60);
}

std::string field_text(const DateTime& time, std::string_view field) {
  constexpr std::array kWeekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  constexpr std::array kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto two_digits = [](int number) { return fmt::format("{:02}", number); };
  // Cuts rather than rounds, so 999,999 microseconds show as ".999" and never carry into the
  // second.
  if (field == ".3f") return fmt::format(".{:03}", time.microsecond / 1000);
  if (field == ":z") return offset_text(time.utc_offset, ":");
  switch (field[0]) {
    case 'Y': return fmt::format("{:04}", time.year);
    case 'y': return two_digits(time.year % 100);
    case 'm': return two_digits(time.month);
    case 'd': return two_digits(time.day);
    case 'H': return two_digits(time.hour);
    // Maps hour 0 to 12, 12 to 12 and 13 to 1.
    case 'I': return two_digits((time.hour + 11) % 12 + 1);
    case 'p': return time.hour < 12 ? "AM" : "PM";
    case 'M': return two_digits(time.minute);
    case 'S': return two_digits(time.second);
    case 'f': return fmt::format("{:06}", time.microsecond);
    case 'a': return kWeekdays.at(weekday(time));
    case 'b': return kMonths.at(time.month - 1);
    case 'z': return offset_text(time.utc_offset, "");
    case '%': return "%";
    // An unknown field is copied out with its percent sign.
    default: return "%" + std::string(field);
  }
}

int number_in(std::string_view digits) {
  return static_cast<int>(parse_plain_int(digits).value_or(0));
}

std::optional<DateTime> iso_week_date(int year, int week, int day_of_week) {
  // Week 1 is the one that holds 4 January, and a week belongs to the year of its Thursday.
  const DateTime fourth{.year = year, .day = 4};
  // 4 January 2020 is a Saturday, weekday 5, so week 1 of 2020 starts five days earlier, on 30
  // December 2019.
  const i64 monday = day_number(fourth) - weekday(fourth) + (week - 1) * 7;
  if (day_of_week < 1 || day_of_week > 7) return std::nullopt;
  const auto thursday = attempt([&] { return midnight_of(monday + 3); });
  // Rejects week 0, and week 53 in a year that has only 52: its Thursday falls in a neighbouring
  // year.
  if (!thursday || thursday->year != year) return std::nullopt;
  return attempt([&] { return midnight_of(monday + day_of_week - 1); });
}

// Reads the date at the start and leaves the rest in `text`.
std::optional<DateTime> take_iso_date(std::string_view& text) {
  // \2 repeats whatever the first hyphen group held, so both hyphens are there or neither is:
  // "2024-0102" does not match.
  static const Regex calendar(R"(([0-9]{4})(-?)([0-9]{2})\2([0-9]{2}))");
  static const Regex by_week(R"(([0-9]{4})(-?)W([0-9]{2})(?:\2([0-9]))?)");
  if (const auto date = calendar.match(text)) {
    text.remove_prefix(date->end());
    return DateTime{number_in((*date)[1]), number_in((*date)[3]), number_in((*date)[4])};
  }
  const auto date = by_week.match(text);
  if (!date) return std::nullopt;
  text.remove_prefix(date->end());
  // A week without a day stands for its Monday.
  return iso_week_date(number_in((*date)[1]), number_in((*date)[3]),
                       date->has(4) ? number_in((*date)[4]) : 1);
}

i64 game_day_number(double instant) {
  const DateTime eastern = eastern_time_of(instant);
  // Until 11:00 the previous day is still running: Tuesday at 10:59 counts as Monday.
  return day_number(eastern) - (eastern.hour < kResetHour ? 1 : 0);
}

i64 reset_of(i64 day) { return eastern_to_instant(midnight_of(day), kResetHour * kHour); }

}  // namespace

DateTime utc_time_of(double instant) {
  return time_in_zone(instant, [](i64) -> i64 { return 0; });
}
DateTime local_time_of(double instant) { return time_in_zone(instant, platform::local_utc_offset); }
DateTime eastern_time_of(double instant) {
  // A day beyond what a calendar can count at all is told apart from one merely past 9999.
  constexpr double kLargestInstant = 1e15;
  static const i64 first = chrono::sys_days(chrono::year::min() / 1 / 1).time_since_epoch().count();
  static const i64 last =
      chrono::sys_days(chrono::year::max() / 12 / 31).time_since_epoch().count();
  // Values outside this test go on to time_in_zone, which throws its own errors for them; the cast
  // inside needs the bound.
  if (std::isfinite(instant) && std::abs(instant) <= kLargestInstant) {
    const i64 day = floor_div(static_cast<i64>(std::trunc(instant)), kDay);
    if (day < first || day > last) throw value_error("year is out of range");
  }
  return time_in_zone(instant, eastern_offset);
}

// Relies on the offset stored in `time`, whereas instant_of_local ignores it and asks the
// machine's zone.
double instant_of(const DateTime& time) {
  return static_cast<double>(wall_seconds(time) - time.utc_offset) + time.microsecond / 1e6;
}

double instant_of_local(const DateTime& time) {
  return static_cast<double>(instant_in_zone(wall_seconds(time), platform::local_utc_offset)) +
         time.microsecond / 1e6;
}

bool is_valid(const DateTime& time) {
  const auto within = [](int number, int first, int last) {
    return number >= first && number <= last;
  };
  // The ranges are tested before date_of, as chrono's month and day types hold only small numbers.
  // ok() then rejects days the month lacks, such as 31 April.
  return within(time.year, 1, 9999) && within(time.month, 1, 12) && within(time.day, 1, 31) &&
         date_of(time).ok() && within(time.hour, 0, 23) && within(time.minute, 0, 59) &&
         within(time.second, 0, 59) && within(time.microsecond, 0, kMicroseconds - 1) &&
         std::abs(time.utc_offset) < kDay;
}

i64 day_number(const DateTime& time) {
  return chrono::sys_days(date_of(time)).time_since_epoch().count();
}

int weekday(const DateTime& time) {
  // Monday is 0 and 1970-01-01 was a Thursday. The floored remainder keeps earlier days in range:
  // day -1 gives 2, a Wednesday.
  constexpr i64 kWeekdayOfDayZero = 3;
  return static_cast<int>(floor_mod(day_number(time) + kWeekdayOfDayZero, 7));
}

std::string format_time(const DateTime& time, std::string_view pattern) {
  std::string text;
  while (!pattern.empty()) {
    // A percent sign at the very end has no field and is copied as it is, so field_text is never
    // given an empty one.
    if (pattern[0] != '%' || pattern.size() == 1) {
      text += pattern[0];
      pattern.remove_prefix(1);
      continue;
    }
    const size_t length = pattern.starts_with("%.3f") ? 3 : pattern.starts_with("%:z") ? 2 : 1;
    text += field_text(time, pattern.substr(1, length));
    pattern.remove_prefix(1 + length);
  }
  return text;
}

std::string strftime_format(double instant) {
  // NaN is shown as instant 0, while infinity stays as it is, fails in time_in_zone and ends as
  // the empty text.
  const double whole = std::isnan(instant) ? 0 : std::floor(instant);
  return attempt([&] { return format_time(local_time_of(whole), "%Y-%m-%d %H:%M:%S"); })
      .value_or("");
}

std::string iso_local_text(const DateTime& time) {
  return format_time(time, time.microsecond == 0 ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%dT%H:%M:%S.%f");
}

std::optional<IsoTime> iso_read(std::string_view text) {
  // Any one character may stand between date and time. \2 and \9 make the colons consistent within
  // the time and within the offset, so "12:3045" fails. Group 6 is the whole zone, and 7 to 11 are
  // its sign and parts.
  static const Regex time_of_day(
      R"((?s).([0-9]{2})(?:(:?)([0-9]{2})(?:\2([0-9]{2}))?)?(?:[.,]([0-9]+))?)"
      R"((Z|([+-])([0-9]{2})(?:(:?)([0-9]{2})(?:\9([0-9]{2}))?)?)?)");
  const auto date = take_iso_date(text);
  if (!date) return std::nullopt;

  IsoTime read{*date};
  if (!text.empty()) {
    const auto found = time_of_day.full_match(text);
    if (!found) return std::nullopt;
    const RegexMatch& part = *found;
    read.time.hour = number_in(part[1]);
    read.time.minute = number_in(part[3]);
    read.time.second = number_in(part[4]);
    // Pads with zeros on the right and cuts at six digits: "5" becomes 500,000 and "1234567"
    // becomes 123,456.
    read.time.microsecond = number_in(fmt::format("{:0<6.6}", part[5]));
    read.has_zone = part.has(6);
    // The sign covers the whole sum, so "-05:30" gives -19,800. "Z" leaves these groups empty and
    // gives 0.
    read.time.utc_offset =
        (part[7] == "-" ? -1 : 1) *
        (number_in(part[8]) * 3600 + number_in(part[10]) * 60 + number_in(part[11]));
  }
  // The one range check for calendar dates too, such as a month of 13.
  if (!is_valid(read.time)) return std::nullopt;
  return read;
}

std::optional<DateTime> iso_local_read(std::string_view text) {
  // The length of the shortest date accepted, a week without hyphens such as "2024W01".
  constexpr size_t kShortest = 7;
  if (text.size() < kShortest) return std::nullopt;
  const auto read = iso_read(text);
  if (!read || read->has_zone || read->time.year < 1) return std::nullopt;
  return read->time;
}

std::optional<std::string> schedule_time_display(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto time = iso_local_read(*text);
  if (!time) return std::nullopt;
  return format_time(*time, "%a %d %b, %H:%M");
}

// `seconds` count on the wall clock, so 11 hours mean 11:00 even on a day when the clocks change.
i64 eastern_to_instant(const DateTime& date, i64 seconds) {
  return instant_in_zone(day_number(date) * kDay + seconds, eastern_offset);
}

std::string game_day_of(double instant) {
  return format_time(midnight_of(game_day_number(instant)), "%Y-%m-%d");
}

i64 game_day_start(double instant) { return reset_of(game_day_number(instant)); }
// Steps by a calendar day, not by 86,400 seconds, since a game day across a clock change lasts 23
// or 25 hours.
i64 next_game_day_start(double instant) { return reset_of(game_day_number(instant) + 1); }

}  // namespace velmor
