// Ten years of a run schedule, ticked in real time, in zones whose clocks go forward and back on
// both sides of the equator: every window occurrence opens once and closes once.
#include <gtest/gtest.h>

#include <fmt/core.h>

#include <map>

#include "activities/schedule/schedule_config.h"
#include "activities/schedule/window_check.h"
#include "activities/schedule/window_state.h"
#include "schedule_fixture.h"

namespace velmor::schedule::testing {
namespace {

constexpr i64 kHour = 3600;

// The instant of 00:00 UTC on the Sunday on or after the given day of the month.
i64 sunday_from(int year, int month, int day) {
  const DateTime date{.year = year, .month = month, .day = day};
  return (day_number(date) + (6 - weekday(date) + 7) % 7) * 86'400;
}

int year_of(i64 unix_seconds) { return utc_time_of(static_cast<double>(unix_seconds)).year; }

// Clocks go forward at 01:00 UTC on the last Sunday of March, back on the last of October.
i64 london_offset(i64 t) {
  const int year = year_of(t);
  const bool summer =
      t >= sunday_from(year, 3, 25) + kHour && t < sunday_from(year, 10, 25) + kHour;
  return summer ? kHour : 0;
}

// UTC+10, and +11 from 02:00 on the first Sunday of October to 03:00 on the first of April.
i64 sydney_offset(i64 t) {
  const int year = year_of(t);
  const i64 saturday_16 = -8 * kHour;
  const bool summer =
      t < sunday_from(year, 4, 1) + saturday_16 || t >= sunday_from(year, 10, 1) + saturday_16;
  return summer ? 11 * kHour : 10 * kHour;
}

// UTC+12, and +13 from 02:00 on the last Sunday of September to 03:00 on the first of April.
i64 auckland_offset(i64 t) {
  const int year = year_of(t);
  const i64 saturday_14 = -10 * kHour;
  const bool summer =
      t < sunday_from(year, 4, 1) + saturday_14 || t >= sunday_from(year, 9, 24) + saturday_14;
  return summer ? 13 * kHour : 12 * kHour;
}

// UTC+10:30, and only half an hour more in summer, both changes at 02:00 local time.
i64 lord_howe_offset(i64 t) {
  const int year = year_of(t);
  const bool summer = t < sunday_from(year, 4, 1) - 9 * kHour ||
                      t >= sunday_from(year, 10, 1) - 8 * kHour - kHour / 2;
  return summer ? 11 * kHour : 10 * kHour + kHour / 2;
}

// Back-to-back windows over the hours that the clocks skip or repeat, and one in the evening.
constexpr const char* kGrid[][2] = {
    {"00:30", "01:30"}, {"01:30", "02:45"}, {"02:45", "04:00"}, {"20:00", "23:30"}};

DynValue every_day_grid() {
  DynValue windows = DynArray{};
  for (const auto& [start, end] : kGrid) windows.push(DynObject{{"s", start}, {"e", end}});
  DynValue config = DynObject{{"master", true}, {"days", DynObject{}}};
  for (const std::string_view day : kWeekdayKeys) {
    config.slot("days").set(day, DynObject{{"on", true}, {"windows", windows}});
  }
  return config;
}

struct Count {
  int opened = 0;
  int closed = 0;
};

// Ticks every quarter of an hour of real time, as the scheduler sees the time, and counts the
// ticks at which a window occurrence begins or ends to hold. Long waits for the next opening or
// closing are skipped up to half an hour before it: a wait that is too long shows as a window
// never opened.
std::map<std::string, Count> tick_through(const LocalZone& zone, const DynValue& config,
                                          const LocalDateTime& first, const LocalDateTime& last) {
  constexpr i64 kStep = 15 * 60 * 1'000'000LL;
  constexpr double kLeadSeconds = 1800;
  std::map<std::string, Count> counts;
  std::string held;
  for (i64 t = zone.to_utc(first); t <= zone.to_utc(last); t += kStep) {
    const DynValue state = schedule_window_state_at(config, zone.from_utc(t), t, zone);
    const std::string key = state["should_run"].truthy() ? window_key(state) : "";
    if (key != held) {
      if (!held.empty()) counts[held].closed += 1;
      if (!key.empty()) counts[key].opened += 1;
      held = key;
    }
    const double wait = state["seconds_to"].as_number().value_or(0);
    if (wait > kLeadSeconds) t += static_cast<i64>((wait - kLeadSeconds) / 900) * kStep;
  }
  return counts;
}

TEST(ScheduleOverTenYears, EveryWindowOpensAndClosesOnceInEveryZone) {
  static const OffsetZone london(london_offset), sydney(sydney_offset), auckland(auckland_offset),
      lord_howe(lord_howe_offset);
  const std::pair<const char*, const LocalZone*> zones[] = {{"eastern", &eastern_zone()},
                                                            {"london", &london},
                                                            {"sydney", &sydney},
                                                            {"auckland", &auckland},
                                                            {"lord howe", &lord_howe}};
  const DynValue config = every_day_grid();
  const LocalDateTime first = local("2026-01-01T00:00:00");
  const LocalDateTime last = local("2036-01-01T00:00:00");

  for (const auto& [name, zone] : zones) {
    const auto counts = tick_through(*zone, config, first, last);
    size_t occurrences = 0;
    for (i64 day = day_number(first); day < day_number(last); ++day) {
      const std::string date = iso_local_text(utc_time_of(static_cast<double>(day * 86'400)));
      for (const auto& [start, end] : kGrid) {
        const std::string key =
            fmt::format("{}|{}|Default@{}T{}:00", start, end, date.substr(0, 10), end);
        const auto found = counts.find(key);
        ++occurrences;
        ASSERT_NE(found, counts.end()) << name << ": never opened " << key;
        EXPECT_EQ(found->second.opened, 1) << name << ": " << key;
        EXPECT_EQ(found->second.closed, 1) << name << ": " << key;
      }
    }
    EXPECT_EQ(counts.size(), occurrences) << name;
  }
}

}  // namespace
}  // namespace velmor::schedule::testing
