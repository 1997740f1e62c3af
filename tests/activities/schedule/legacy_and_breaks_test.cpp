/*
 * These tests cover two parts of the schedule: turning the old single-time setting into weekly
 * windows, and pausing work for a planned break. Both run on a Stand with a fixed clock, a config
 * store and a log, so nothing waits in real time. The migration writes the config once and then
 * leaves it alone. The break test moves the clock between two ticks and reads the runtime state
 * after each.
 */
#include <gtest/gtest.h>

#include "activities/schedule/legacy_migration.h"
#include "activities/schedule/scheduler.h"
#include "core/files/files.h"
#include "schedule_fixture.h"

namespace velmor::schedule::testing {
namespace {

TEST(LegacySchedule, BecomesTheSameWindowOnEachChosenDayOnce) {
  Stand stand("2026-03-09T12:00:00");
  stand.host.environment.legacy_schedule_value = [] {
    // Days may be numbers from 0 for Monday or names, so 0, 2 and "Friday" give mon, wed and fri,
    // while "xyz" and 7 are ignored. The time gains its leading zero, and four career runs give a
    // window of two hours.
    return std::optional<DynValue>(R"({"enabled": true, "days": [0, 2, "Friday", "xyz", 7],
                                        "time": "7:30", "career_runs": 4, "preset": "Sprint"})"_json);
  };
  const auto written = legacy_schedule_migrate(stand.host);
  ASSERT_TRUE(written);
  EXPECT_EQ((*written)["master"], DynValue(true));
  EXPECT_EQ((*written)["default_preset"], DynValue("Sprint"));
  EXPECT_EQ((*written)["days"]["wed"]["windows"],
            R"([{"s": "07:30", "e": "09:30", "preset": "Sprint"}])"_json);
  EXPECT_EQ((*written)["days"]["tue"], R"({"on": false, "windows": []})"_json);
  EXPECT_EQ(stand.log.back(),
            "Legacy schedule migrated to weekly windows: armed=True, dailies at window start=True, "
            "default preset='Sprint', windows=[mon 07:30-09:30, wed 07:30-09:30, fri 07:30-09:30]");
  EXPECT_FALSE(legacy_schedule_migrate(stand.host)) << "the file now exists";
}

TEST(LegacySchedule, AnUnreadableCareerCountWritesNothing) {
  Stand stand("2026-03-09T12:00:00");
  // The count can't be read as a number, so the migration fails as a whole. No half-converted
  // config is left behind, even though the day is valid.
  stand.host.environment.legacy_schedule_value = [] {
    return std::optional<DynValue>(R"({"career_runs": "many", "days": ["mon"]})"_json);
  };
  EXPECT_FALSE(legacy_schedule_migrate(stand.host));
  EXPECT_NE(stand.log.back().find("legacy schedule migration failed: "), std::string::npos);
  EXPECT_FALSE(path_exists(stand.store.config_path()));
}

TEST(RandomBreaks, ABreakThatBeginsPausesTheGrindUntilItsEnd) {
  Stand stand("2026-03-09T14:03:27");
  stand.save_config(R"({"master": true, "auto_reconnect": false,
      "random_breaks": {"enabled": true},
      "days": {"mon": {"on": true, "windows": [{"s": "14:00", "e": "16:00", "preset": "Sprint"}]}}})"_json);
  stand.runtime.set("breaks_day", "mon");
  // Minute 840 is 14:00, so this break runs to 14:25. At 14:03:27 there are 22 whole minutes left,
  // and adding them to the current time gives 14:25:27.
  stand.runtime.set("breaks", R"([{"start_min": 840, "len": 25, "done": false}])"_json);
  stand.tick();
  EXPECT_EQ(stand.runtime.get("break_until"), DynValue("2026-03-09T14:25:27"));
  EXPECT_EQ(stand.runtime.get("note"), DynValue("On a scheduled break until 14:25."));
  EXPECT_EQ(stand.alerts, std::vector<std::string>{"Scheduled break"});
  // The window is open from 14:00, so the break alone keeps the preset from starting.
  EXPECT_TRUE(stand.started_presets.empty());

  // Three seconds past the stored end, the next tick may start the preset.
  stand.set_time("2026-03-09T14:25:30");
  stand.tick();
  EXPECT_EQ(stand.started_presets.size(), 1U) << "the break is over and done for the day";
  EXPECT_EQ(stand.runtime.get("breaks")[0]["done"], DynValue(true));
}

}  // namespace
}  // namespace velmor::schedule::testing
