/*
 * Tests the pure parts of the schedule, with no tick and no runner: which window is open or next,
 * how local times map to instants, and how a configuration is cleaned up. Window states are asked
 * with a handmade configuration, a local time and the eastern zone, so nights with a clock change
 * give known results. The cleaning tests feed in odd values and compare the normalised form.
 */
#include <gtest/gtest.h>

#include "activities/schedule/day_windows.h"
#include "activities/schedule/schedule_config.h"
#include "activities/schedule/window_state.h"
#include "core/json/json.h"
#include "schedule_fixture.h"

namespace velmor::schedule::testing {
namespace {

// The configuration skips normalisation, so the window code sees the windows exactly as written.
DynValue one_day(std::string_view day, std::string_view windows) {
  DynValue config = R"({"master": true, "days": {}})"_json;
  DynValue entry = R"({"on": true})"_json;
  entry.set("windows", json_loads_value(windows));
  config.slot("days").set(day, entry);
  return config;
}

TEST(WindowState, RunningAndUpcomingAcrossDaylightSavingNights) {
  struct Row {
    const char* day;
    const char* windows;
    const char* now;
    const char* mode;
    double seconds_to;
    const char* ref;
  };
  // A window includes its start and excludes its end: at 11:00 the second of two adjoining windows
  // runs, and at 23:30 the state is already upcoming, a week less 3.5 hours away (604800 - 12600).
  // Lengths are real time. On 8 March 01:00 is 06:00 UTC and 04:00 is 08:00 UTC, so 7200 seconds;
  // on 1 November 00:00 is 04:00 UTC and 03:00 is 08:00 UTC, so 14400.
  const Row rows[] = {
      {"mon", R"([{"s": "20:00", "e": "23:30"}])", "2026-01-12T20:00:00", "running", 12600,
       "2026-01-12T23:30:00"},
      {"mon", R"([{"s": "20:00", "e": "23:30"}])", "2026-01-12T19:59:59.500000", "upcoming", 0.5,
       "2026-01-12T20:00:00"},
      // The hour between 02:00 and 03:00 never happens: two real hours.
      {"sun", R"([{"s": "01:00", "e": "04:00"}])", "2026-03-08T01:00:00", "running", 7200,
       "2026-03-08T04:00:00"},
      // The hour between 01:00 and 02:00 happens twice.
      {"sun", R"([{"s": "00:00", "e": "03:00"}])", "2026-11-01T00:00:00", "running", 14400,
       "2026-11-01T03:00:00"},
      {"mon", R"([{"s": "10:00", "e": "11:00"}, {"s": "11:00", "e": "12:00"}])",
       "2026-01-12T11:00:00", "running", 3600, "2026-01-12T12:00:00"},
      {"mon", R"([{"s": "20:00", "e": "23:30"}])", "2026-01-12T23:30:00", "upcoming",
       604800 - 12600, "2026-01-19T20:00:00"},
  };
  for (const Row& row : rows) {
    const DynValue state =
        schedule_window_state(one_day(row.day, row.windows), local(row.now), eastern_zone());
    EXPECT_EQ(state["mode"], DynValue(row.mode)) << row.now;
    EXPECT_EQ(state["seconds_to"], DynValue(row.seconds_to)) << row.now;
    EXPECT_EQ(state["ref"], DynValue(row.ref)) << row.now;
  }
}

TEST(WindowState, PausedNoneAndMisshapedConfigurations) {
  const LocalDateTime now = local("2026-01-12T12:00:00");
  // No configuration counts as paused, like a master switch that is off; none means switched on
  // without any window.
  EXPECT_EQ(schedule_window_state(nullptr, now, eastern_zone())["mode"], DynValue("paused"));
  EXPECT_EQ(schedule_window_state(R"({"master": false})"_json, now, eastern_zone())["mode"],
            DynValue("paused"));
  EXPECT_EQ(schedule_window_state(R"({"master": true})"_json, now, eastern_zone())["mode"],
            DynValue("none"));
  // A configuration of the wrong shape is an error and not a pause. The texts follow Python's
  // wording for the same mistake.
  EXPECT_EQ(error_of([&] { schedule_window_state(R"([1])"_json, now, eastern_zone()); }),
            "AttributeError: 'list' object has no attribute 'get'");
  EXPECT_EQ(error_of([&] {
              schedule_window_state(
                  R"({"master": true, "days": {"mon": {"on": true, "windows": true}}})"_json, now,
                  eastern_zone());
            }),
            "TypeError: 'bool' object is not iterable");
}

TEST(WindowState, SameWindowTwiceReportsThePresetThatSortsFirst) {
  // B is listed first on purpose: with equal start and end the preset decides, not the position in
  // the list.
  const DynValue config = one_day("mon", R"([{"s": "20:00", "e": "23:30", "preset": "B"},
                                            {"s": "20:00", "e": "23:30", "preset": "A"}])");
  const DynValue state =
      schedule_window_state(config, local("2026-01-12T21:00:00"), eastern_zone());
  EXPECT_EQ(state["window"], R"({"s": "20:00", "e": "23:30", "preset": "A"})"_json);
}

TEST(LocalZone, SkippedAndRepeatedHours) {
  const LocalZone& zone = eastern_zone();
  // 02:30 does not exist on this night. Read at the winter offset it is 07:30 UTC, which is 03:30
  // in daylight time, so both texts name one instant.
  EXPECT_EQ(zone.to_utc(local("2026-03-08T02:30:00")), zone.to_utc(local("2026-03-08T03:30:00")));
  EXPECT_EQ(iso_local_text(zone.from_utc(zone.to_utc(local("2026-03-08T02:30:00")))),
            "2026-03-08T03:30:00");
  // 01:30 on the night the clocks go back is its first instant, still daylight time.
  EXPECT_EQ(zone.to_utc(local("2026-11-01T01:30:00")) / 1'000'000,
            static_cast<i64>(instant_of_local_text("2026-11-01T00:30:00")) + 3600);
  // The minutes are real ones: 01:45 is 06:45 UTC, and half an hour later it is 07:15 UTC, or
  // 03:15 on the clock.
  EXPECT_EQ(iso_local_text(local_after_minutes(zone, local("2026-03-08T01:45:00"), 30)),
            "2026-03-08T03:15:00");
}

TEST(DayWindows, ClockMinutesReadsTheScriptLanguagesWay) {
  // The total is held between 0 and 1440, so 25:00 becomes 24:00 and -1:00 becomes 0. Minutes
  // above 59 are simply added, as 60 + 99 = 159, seconds are ignored, and a number is read as
  // hours.
  const std::pair<DynValue, std::optional<i64>> rows[] = {
      {"9:30", 570},
      {"24:00", 1440},
      {"25:00", 1440},
      {"-1:00", 0},
      {"7", 420},
      {"12:30:45", 750},
      {"1:99", 159},
      {"", std::nullopt},
      {nullptr, std::nullopt},
      {"9.5", std::nullopt},
      {"ab:cd", std::nullopt},
      {9, 540},
  };
  for (const auto& [value, minutes] : rows)
    EXPECT_EQ(clock_minutes(value), minutes) << py_str(value);
}

TEST(ScheduleConfig, NormalisesEachMemberOnItsOwn) {
  const DynValue config = load_schedule_config(R"({
      "master": "false", "auto_reconnect": 0, "interrupt_threshold_min": 44.9,
      "random_breaks": {"len_min": 300, "len_max": 10, "count_min": -5, "count_max": "7"},
      "random_order": {"enabled": 1, "presets": [" A ", "A", "", null, "B", 3]},
      "days": {"mon": {"on": 1, "windows": [{"s": 9, "e": "17:30"}, {"s": "abc", "e": "10:00"},
                                          {"s": "22:00", "e": "02:00", "preset": "Night"}]},
               "Tue": {"on": true}}})"_json);
  // The text "false" is not empty and therefore counts as true; only the number 0 below switches a
  // member off.
  EXPECT_EQ(config["master"], DynValue(true));
  EXPECT_EQ(config["long_grind"], DynValue(true));
  EXPECT_EQ(config["auto_reconnect"], DynValue(false));
  // Fractions are cut off, not rounded.
  EXPECT_EQ(config["interrupt_threshold_min"], DynValue(44));
  // len_min is cut to its limit of 240, and len_max is then raised to it so that the range is
  // never reversed. The negative count becomes 0 and the text "7" a number.
  EXPECT_EQ(
      config["random_breaks"],
      R"({"enabled": false, "len_min": 240, "len_max": 240, "count_min": 0, "count_max": 7})"_json);
  // Names are trimmed before duplicates are dropped, so " A " and "A" become one entry. Blank and
  // null entries go, and the number 3 becomes text.
  EXPECT_EQ(config["random_order"], R"({"enabled": true, "presets": ["A", "B", "3"]})"_json);
  // The window without a readable start is dropped alone, its neighbours stay. A missing preset
  // becomes Default, and an end before the start is kept as a window over midnight.
  EXPECT_EQ(config["days"]["mon"]["windows"],
            R"([{"s": "09:00", "e": "17:30", "preset": "Default"},
                {"s": "22:00", "e": "02:00", "preset": "Night"}])"_json);
  // Day names are matched exactly, so "Tue" is not taken for tue.
  EXPECT_EQ(config["days"]["tue"], R"({"on": false, "windows": []})"_json);
  // Normalising a second time must change nothing.
  EXPECT_EQ(load_schedule_config(config), config);
}

TEST(ScheduleConfig, ClockTimes) {
  // Hour and minute are limited separately, unlike in clock_minutes: 25:00 becomes 23:00 and -3:75
  // becomes 00:59. The number 930 is read as an hour, not as 9:30, and ends at 23:00.
  const std::pair<DynValue, std::optional<std::string>> rows[] = {
      {"7", "07:00"},     {"9:5", "09:05"},        {" 9 : 05 ", "09:05"}, {"25:00", "23:00"},
      {"-3:75", "00:59"}, {"12:30:45", "12:30"},   {930, "23:00"},        {"9.5", std::nullopt},
      {"", std::nullopt}, {nullptr, std::nullopt},
  };
  for (const auto& [value, text] : rows) {
    EXPECT_EQ(schedule_time_normalise(value), text) << py_str(value);
  }
}

}  // namespace
}  // namespace velmor::schedule::testing
