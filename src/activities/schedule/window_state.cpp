/*
 * Works out where a weekly schedule stands at one moment by walking forward from today and
 * comparing real instants. The windows of a day come as minutes, are placed on a date, then turned
 * into UTC microseconds by the zone. The first window that is open or still to open decides the
 * answer, and its preset is read back from the raw configuration. Nothing is kept between calls,
 * so the result rests on the arguments alone.
 */
#include "activities/schedule/window_state.h"

#include <fmt/core.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "activities/schedule/day_windows.h"
#include "activities/schedule/schedule_config.h"
#include "core/error.h"
#include "core/text/numbers.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

// Today and the next seven days, so that today's weekday is looked at twice.
constexpr int kDaysSearched = 8;
constexpr i64 kMicro = 1'000'000;

DynValue paused_state() {
  return DynObject{{"should_run", false},
                   {"mode", "paused"},
                   {"seconds_to", nullptr},
                   {"ref", nullptr},
                   {"window", nullptr}};
}

// Counts in whole day numbers, so month and year ends need no special care. The result is midnight
// of that day: the time of day in `now` is dropped.
LocalDateTime date_plus_days(const LocalDateTime& now, i64 days) {
  constexpr i64 kLastDay = 2'932'896;  // 9999-12-31
  constexpr i64 kFirstDay = -719'162;  // 0001-01-01
  const i64 day = day_number(now) + days;
  if (day < kFirstDay || day > kLastDay) throw date_range_error();
  LocalDateTime date = utc_time_of(static_cast<double>(day * 86'400));
  date.utc_offset = 0;
  return date;
}

// An end at 24:00 has no hour of its own, so 1440 becomes 00:00 of the next day, while 1410 stays
// 23:30 on `date`. One day at most is added, so minutes must stay below 2880.
LocalDateTime at_minutes(const LocalDateTime& date, i64 minutes) {
  LocalDateTime time = minutes >= 1440 ? date_plus_days(date, 1) : date;
  const i64 of_day = minutes % 1440;
  time.hour = static_cast<int>(of_day / 60);
  time.minute = static_cast<int>(of_day % 60);
  time.second = 0;
  time.microsecond = 0;
  return time;
}

// The preset of the found window, read again from that day's raw windows: the first candidate
// in their order whose texts match.
std::string preset_of(const DynValue& config, const LocalDateTime& day, const DayWindow& found) {
  const DynValue days = as_get_container(config["days"]);
  const DynValue raw_day = as_get_container(days[weekday_key(day)]);
  if (!raw_day["on"].truthy() || !raw_day["windows"].truthy()) return "Default";
  using Candidate = std::tuple<i64, i64, std::string, std::string, std::string>;
  std::vector<Candidate> candidates;
  for (const DynValue& item : py_list(raw_day["windows"])) {
    if (!item.is_object()) continue;
    const auto a = clock_minutes(item["s"]);
    const auto b = clock_minutes(item["e"]);
    // A window without two readable times, or one that does not start before it ends, cannot lend
    // its preset.
    if (!a || !b || *a >= *b) continue;
    const DynValue& preset = item["preset"];
    candidates.emplace_back(*a, *b, py_str(item["s"]), py_str(item["e"]),
                            preset.truthy() ? py_str(preset) : "Default");
  }
  // The tuples sort by start, end, texts and then preset, so of two windows with the same times
  // the preset that sorts first wins: "A" before "B", whatever their order in the configuration.
  std::stable_sort(candidates.begin(), candidates.end());
  const std::string start = py_str(found.start_value);
  const std::string end = py_str(found.end_value);
  for (const Candidate& candidate : candidates) {
    if (std::get<2>(candidate) == start && std::get<3>(candidate) == end) {
      return std::get<4>(candidate);
    }
  }
  return "Default";
}

}  // namespace

// The UTC offset is left out, so two instants that show the same wall clock in a repeated hour
// compare as equal.
bool local_before(const LocalDateTime& a, const LocalDateTime& b) {
  return std::tuple(day_number(a), a.hour, a.minute, a.second, a.microsecond) <
         std::tuple(day_number(b), b.hour, b.minute, b.second, b.microsecond);
}

const char* weekday_key(const LocalDateTime& day) { return kWeekdayKeys[weekday(day)].data(); }

DynValue schedule_window_state(const DynValue& config, const LocalDateTime& now,
                               const LocalZone& zone) {
  // In a repeated hour the wall clock alone does not tell which pass is meant; a caller that knows
  // the instant should use schedule_window_state_at.
  return schedule_window_state_at(config, now, zone.to_utc(now), zone);
}

// An occurrence holds by real time, not by the wall clock: in the hour that the clocks go back
// over, the wall clock shows again times whose windows have already run, and they stay over.
DynValue schedule_window_state_at(const DynValue& config, const LocalDateTime& now, i64 instant,
                                  const LocalZone& zone) {
  if (!config.truthy()) return paused_state();
  if (!as_get_container(config)["master"].truthy()) return paused_state();
  const auto seconds_until = [&](i64 later) {
    return static_cast<double>(later - instant) / static_cast<double>(kMicro);
  };
  for (int k = 0; k < kDaysSearched; ++k) {
    const LocalDateTime date = date_plus_days(now, k);
    // The search ends at the first window not yet over, so the windows of a day must come in order
    // of start.
    for (const DayWindow& window : day_windows(config, weekday_key(date))) {
      const LocalDateTime start = at_minutes(date, window.start);
      const LocalDateTime end = at_minutes(date, window.end);
      const i64 opens = zone.to_utc(start);
      const i64 closes = zone.to_utc(end);
      // The end is exclusive: for 20:00 to 23:30, 21:00 gives 9000 seconds left, and 23:30 itself
      // is already over. A closed window fails both tests and the search moves on.
      if (opens <= instant && instant < closes) {
        return DynObject{{"should_run", true},
                         {"mode", "running"},
                         {"seconds_to", seconds_until(closes)},
                         {"ref", iso_local_text(end)},
                         {"window", DynObject{{"s", window.start_value},
                                              {"e", window.end_value},
                                              {"preset", preset_of(config, date, window)}}}};
      }
      if (instant < opens) {
        return DynObject{{"should_run", false},
                         {"mode", "upcoming"},
                         {"seconds_to", seconds_until(opens)},
                         {"ref", iso_local_text(start)},
                         {"window", DynObject{{"s", window.start_value},
                                              {"e", window.end_value},
                                              {"preset", preset_of(config, date, window)}}}};
      }
    }
  }
  return DynObject{{"should_run", false},
                   {"mode", "none"},
                   {"seconds_to", nullptr},
                   {"ref", nullptr},
                   {"window", nullptr}};
}

LocalDateTime local_after_minutes(const LocalZone& zone, const LocalDateTime& now, i128 minutes) {
  // Rounds down for negative minutes too: -1 and -1440 both give -1, and -1441 gives -2.
  const i128 days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  if (days > std::numeric_limits<i32>::max() || days < std::numeric_limits<i32>::min()) {
    throw overflow_error("Python int too large to convert to C int");
  }
  if (days > 999'999'999 || days < -999'999'999) {
    throw overflow_error(
        fmt::format("days={}; must have magnitude <= 999999999", static_cast<i64>(days)));
  }
  // The wall clock plus the minutes must stay inside the calendar.
  (void)date_plus_days(now, static_cast<i64>(days) + (minutes % 1440 != 0 ? 1 : 0));
  // Adding in UTC makes the minutes real time across a clock change. The calendar check above must
  // come first, as it also keeps the product in microseconds within 64 bits.
  return zone.from_utc(zone.to_utc(now) + static_cast<i64>(minutes) * 60 * kMicro);
}

}  // namespace velmor::schedule
