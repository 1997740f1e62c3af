/*
 * Drives the scheduler tick by tick through whole evenings and checks what it starts, stops, notes
 * and saves. Most tests build a Stand, save a schedule, move the clock and call tick(), then read
 * the runtime's members and the recorded starts and alerts. The common schedule is one window from
 * 20:00 to 23:30, so times in the tests are chosen around those two edges. State carries over from
 * tick to tick within a test, which makes the order of the steps part of what is tested. The last
 * tests leave single ticks for the scheduler's thread, the wait for dailies and failing file
 * writes.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "activities/schedule/schedule_store.h"
#include "activities/schedule/scheduler.h"
#include "activities/schedule/window_check.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "schedule_fixture.h"
#include "support/support.h"

namespace velmor::schedule::testing {
namespace {

// 2026-03-09 is a Monday, the day after the clocks went forward.
DynValue evening_schedule(std::string_view days = R"(["mon"])") {
  // Reconnecting and dailies are off so that a test sees career starts alone; tests that need
  // either one switch it on. long_grind is left out and so takes its default, on.
  DynValue config = R"({"master": true, "auto_reconnect": false,
                        "run_dailies_at_window_start": false, "days": {}})"_json;
  const DynValue keys = json_loads_value(days);
  for (const DynValue& day : keys.items()) {
    config.slot("days").set(day.text(), R"({"on": true, "windows": [
        {"s": "20:00", "e": "23:30", "preset": "Sprint"}]})"_json);
  }
  return config;
}

TEST(ScheduleTick, WindowStartsCareerAndItsCloseAsksOnlyTheOwnedLoopToStop) {
  Stand stand("2026-03-09T19:59:00");
  stand.save_config(evening_schedule());
  stand.tick();
  EXPECT_TRUE(stand.started_presets.empty());
  EXPECT_EQ(schedule_status(stand.runtime, std::nullopt, stand.host)["mode"], DynValue("upcoming"));

  // Ten seconds into the window: a start does not depend on a tick landing exactly on 20:00.
  stand.set_time("2026-03-09T20:00:10");
  stand.tick();
  ASSERT_EQ(stand.started_presets, std::vector<std::string>{"Sprint"});
  // 20:00 daylight time is midnight UTC.
  EXPECT_EQ(stand.start_times[0], instant_of_local_text("2026-03-09T20:00:10"));
  EXPECT_EQ(stand.runtime.get("loop_owned"), DynValue(true));
  EXPECT_EQ(schedule_status(stand.runtime, std::nullopt, stand.host)["mode"], DynValue("running"));

  stand.set_time("2026-03-09T22:00:00");
  stand.tick();
  EXPECT_EQ(stand.started_presets.size(), 1U) << "a running loop is left alone";
  EXPECT_FALSE(schedule_window_over(stand.host));

  // Five seconds after the close the career is still running, so the tick can ask for a stop but
  // has to keep its ownership until the loop has ended.
  stand.set_time("2026-03-09T23:30:05");
  stand.tick();
  EXPECT_TRUE(stand.host.stop_after_career);
  EXPECT_TRUE(schedule_window_over(stand.host));
  EXPECT_EQ(stand.runtime.get("note"),
            DynValue("Window closed — stopping after this career finishes."));

  // With the loop ended, the next tick drops both the ownership and the stop request. A request
  // left standing would carry over into the next window's run.
  stand.loop_running = false;
  stand.set_time("2026-03-09T23:40:00");
  stand.tick();
  EXPECT_EQ(stand.runtime.get("loop_owned"), DynValue(false));
  EXPECT_FALSE(stand.host.stop_after_career);
  EXPECT_EQ(stand.started_presets.size(), 1U) << "nothing starts outside a window";
  // Only Monday is switched on, so the next start is a full week away.
  EXPECT_EQ(schedule_status(stand.runtime, std::nullopt, stand.host)["ref"],
            DynValue("2026-03-16T20:00:00"));
}

TEST(ScheduleTick, RunTheUserStartedIsNeverEnded) {
  Stand stand("2026-03-09T23:45:00");
  stand.save_config(evening_schedule());
  // A loop that runs before the first tick is not one the scheduler began. It must stay unowned,
  // both just after a window's close and the next morning.
  stand.loop_id = 41;
  stand.loop_running = true;
  for (const char* time : {"2026-03-09T23:45:00", "2026-03-10T09:00:00"}) {
    stand.set_time(time);
    stand.tick();
    EXPECT_FALSE(stand.host.stop_after_career);
    EXPECT_FALSE(schedule_window_over(stand.host));
  }
  stand.save_config(R"({"master": false})"_json);
  stand.tick();
  EXPECT_FALSE(stand.host.stop_after_career) << "switching off leaves the user's run alone too";
}

TEST(ScheduleTick, UsersStopInsideAWindowHoldsUntilItsNextOccurrence) {
  Stand stand("2026-03-09T20:00:00");
  stand.save_config(evening_schedule(R"(["mon", "tue"])"));
  stand.tick();
  ASSERT_EQ(stand.started_presets.size(), 1U);

  // The dashboard's Stop: the runner ends, and the stop's time is noted.
  stand.loop_running = false;
  // The stop at 21:00 lies inside Monday's 20:00 to 23:30 window and blocks the rest of it.
  // Tuesday's window opens after the stop, so it is not held back.
  stand.runtime.set("user_stop_at", "2026-03-09T21:00:00");
  for (const char* time : {"2026-03-09T21:00:30", "2026-03-09T23:00:00"}) {
    stand.set_time(time);
    stand.tick();
    EXPECT_EQ(stand.started_presets.size(), 1U) << time;
    EXPECT_EQ(stand.runtime.get("note"),
              DynValue("Stopped by you in this window - the schedule starts again at the next "
                       "window."));
  }
  stand.set_time("2026-03-10T20:00:30");
  stand.tick();
  EXPECT_EQ(stand.started_presets.size(), 2U) << "the next occurrence starts as usual";
}

TEST(ScheduleTick, AUsersStopThatEndsTheRunnerWhileATickRunsStartsNothingAgain) {
  Stand stand("2026-03-09T20:00:00");
  stand.save_config(evening_schedule());
  stand.tick();
  ASSERT_EQ(stand.started_presets.size(), 1U);

  // The tick has begun when the user stops: the stop is noted and the runner has ended by the
  // time the tick looks at it.
  const auto runner = stand.host.runner.loop_state;
  stand.host.runner.loop_state = [&] {
    // The first question about the loop plays the user's stop, and loop_running being cleared
    // keeps it from being played twice. A tick that relied on the stop time it had read earlier
    // would see an ended loop without a stop and start a second career.
    if (stand.loop_running) {
      stand.runtime.set("user_stop_at", "2026-03-09T21:00:00");
      stand.loop_running = false;
    }
    return runner();
  };
  stand.set_time("2026-03-09T21:00:00");
  stand.tick();
  EXPECT_EQ(stand.started_presets.size(), 1U);
  // The later tick sees the stop from its very beginning and must come to the same result.
  stand.set_time("2026-03-09T21:00:30");
  stand.tick();
  EXPECT_EQ(stand.started_presets.size(), 1U);
  EXPECT_EQ(stand.runtime.get("note"),
            DynValue("Stopped by you in this window - the schedule starts again at the next "
                     "window."));
}

TEST(ScheduleTick, ThirdFailedStartAlertsOnceAndHoldsFiveMinutes) {
  Stand stand("2026-03-09T20:00:00");
  stand.save_config(evening_schedule());
  stand.refuse_start = "the game refused the start";
  // The refused ticks fall at 20:00:30, 20:01:00 and 20:01:30. Five minutes after the third gives
  // the retry time of 20:06:30.
  for (int tick = 0; tick < 3; ++tick) {
    stand.clock.advance(30);
    stand.tick();
  }
  EXPECT_EQ(stand.alerts, std::vector<std::string>{"The scheduler cannot start a career"});
  EXPECT_EQ(stand.runtime.get("start_retry_at"), DynValue("2026-03-09T20:06:30"));

  // The tick at 20:02:00 is inside the hold, so it makes no attempt and the count stays at 3. The
  // note shows the retry time without its seconds.
  stand.clock.advance(30);
  stand.tick();
  EXPECT_EQ(stand.runtime.get("note"),
            DynValue("Start failed 3 times - trying again at 20:06: the game refused the start"));
  EXPECT_EQ(stand.runtime.get("consecutive_start_fails"), DynValue(3));

  stand.refuse_start.clear();
  // The hold ends exactly at the retry time. The start that works resets the count and removes
  // start_retry_at, so old failures do not count towards a later alert.
  stand.set_time("2026-03-09T20:06:30");
  stand.tick();
  EXPECT_EQ(stand.started_presets.size(), 1U);
  EXPECT_EQ(stand.runtime.get("consecutive_start_fails"), DynValue(0));
  EXPECT_FALSE(stand.runtime.snapshot().contains("start_retry_at"));
  EXPECT_EQ(stand.alerts.size(), 1U);
}

TEST(ScheduleTick, WithoutLongTermGrindDisarmsAfterExactlyAWeek) {
  Stand stand("2026-01-05T10:00:00");
  DynValue config = evening_schedule();
  // long_grind has to be switched off explicitly, since a missing member reads as on.
  config.set("long_grind", false);
  stand.save_config(config);
  stand.tick();
  // The first tick with the schedule on records the time from which the week is counted.
  EXPECT_EQ(stand.runtime.get("armed_at"), DynValue("2026-01-05T10:00:00"));

  // One second short of seven days still counts as armed, and the full seven days disarm. The jump
  // skips Monday's evening window, so no career is involved.
  stand.set_time("2026-01-12T09:59:59");
  stand.tick();
  EXPECT_EQ(schedule_view(stand.store, true)["master"], DynValue(true));

  stand.set_time("2026-01-12T10:00:00");
  stand.tick();
  EXPECT_EQ(schedule_view(stand.store, true)["master"], DynValue(false));
  EXPECT_EQ(stand.alerts, std::vector<std::string>{"Scheduler disarmed"});
}

TEST(ScheduleTick, StateOutlivesARestart) {
  Stand stand("2026-03-09T20:00:00");
  stand.save_config(evening_schedule());
  stand.refuse_start = "no";
  // The clock stands still over these three ticks, so the retry time is 20:00 plus five minutes.
  for (int tick = 0; tick < 3; ++tick) stand.tick();
  stand.runtime.set("break_until", "2026-03-09T20:30:00");
  // A member the runtime does not know must not reach the file or come back from it.
  stand.runtime.set("unknown", 1);
  schedule_runtime_save(stand.runtime, stand.store);

  const DynValue kept = runtime_read_at_start(stand.store);
  EXPECT_EQ(kept["armed_at"], DynValue("2026-03-09T20:00:00"));
  EXPECT_EQ(kept["break_until"], DynValue("2026-03-09T20:30:00"));
  EXPECT_EQ(kept["start_retry_at"], DynValue("2026-03-09T20:05:00"));
  EXPECT_EQ(kept["consecutive_start_fails"], DynValue(3));
  EXPECT_FALSE(kept.contains("unknown"));
  // The order of members is kept as well, with start_retry_at at the end.
  EXPECT_EQ(kept.members().end()[-1].key, "start_retry_at");
}

TEST(ScheduleTick, DamagedRuntimeFileGivesDefaultsAndBadMembersAreReset) {
  Stand stand("2026-03-09T20:00:00");
  stand.folder.write("profile/schedule/schedule_runtime.json", "[]");
  EXPECT_EQ(runtime_read_at_start(stand.store), runtime_defaults());
  // Each member here has a value of the wrong kind: a number for a time, a word for a count, a
  // word that is no time and a break without a usable start. Each falls back on its own, which
  // together gives exactly the defaults.
  stand.folder.write("profile/schedule/schedule_runtime.json",
                     R"({"armed_at": 12345, "consecutive_start_fails": "three",
                         "start_retry_at": "tomorrow", "breaks": [{"start_min": "x", "len": 10}]})");
  // The capture has to exist before the read, or the message about armed_at would be missed.
  CapturedLog log;
  const DynValue read = runtime_read_at_start(stand.store);
  EXPECT_EQ(read, runtime_defaults());
  EXPECT_TRUE(
      log.contains("schedule_runtime.json: armed_at had an unusable value - treated as absent."));
}

TEST(ScheduleTick, InternetDropPausesOnceAndAsksTheOwnedLoopToStop) {
  Stand stand("2026-03-09T20:00:00");
  DynValue config = evening_schedule();
  // The connection is watched only with auto_reconnect on, so the common schedule has to be
  // changed here.
  config.set("auto_reconnect", true);
  stand.save_config(config);
  stand.tick();
  ASSERT_EQ(stand.started_presets.size(), 1U);
  stand.internet = false;
  // Two ticks without a connection must give a single alert; the exact list at the end would show
  // a second one.
  stand.tick();
  stand.tick();
  EXPECT_TRUE(stand.host.stop_after_career);
  EXPECT_EQ(stand.runtime.get("note"),
            DynValue("Internet down — paused; resumes when the connection returns."));
  stand.internet = true;
  stand.tick();
  EXPECT_EQ(stand.alerts,
            (std::vector<std::string>{"Internet down — scheduler paused", "Internet restored"}));
}

TEST(ScheduleTick, DailiesRunOnlyAtTheWindowsFirstStart) {
  Stand stand("2026-03-09T20:00:00");
  DynValue config = evening_schedule();
  config.set("run_dailies_at_window_start", true);
  stand.save_config(config);
  // With the start refused, the second tick finds no running loop and tries again in the same
  // window. The dailies must not be repeated with it.
  stand.refuse_start = "refused";
  stand.tick();
  stand.tick();
  EXPECT_EQ(stand.dailies_runs, 1);
}

TEST(SchedulerLoop, TicksUntilTheProgramStopsAndSecondStartIsIgnored) {
  Stand stand("2026-03-09T20:00:00");
  stand.save_config(evening_schedule());
  StopSignal stop;
  int sleeps = 0;
  // The replaced sleep advances the test clock and raises the stop at its third call, so the loop
  // ends without real waiting.
  stand.host.environment.sleep = [&](double seconds) {
    EXPECT_EQ(seconds, kTickSeconds);
    stand.clock.advance(seconds);
    if (++sleeps == 3) stop.raise();
  };
  std::optional<Thread> thread = scheduler_start(stand.host, stop);
  ASSERT_TRUE(thread);
  EXPECT_FALSE(scheduler_start(stand.host, stop));
  // The scheduler's thread changes sleeps and the stand's vectors, so they may be read only after
  // the join.
  thread->join();
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(stand.started_presets.size(), 1U);
  // The test itself saves no runtime, so the file shows that the running scheduler does.
  EXPECT_TRUE(is_file(stand.store.runtime_path()));
}

}  // namespace
}  // namespace velmor::schedule::testing

namespace velmor::schedule::testing {
namespace {

TEST(ScheduledDailies, AProgramThatStopsEndsTheWaitForTheWindowsDailies) {
  Stand stand("2026-03-09T20:00:00");
  bool stopping = false;
  int sleeps = 0;
  // Since the dailies never finish, only the stopping flag can end the wait. It turns true in the
  // third sleep, and no fourth may follow.
  stand.host.dailies.dailies_running = [] { return true; };  // a run that never ends by itself
  stand.host.environment.stopping = [&] { return stopping; };
  stand.host.environment.sleep = [&](double seconds) {
    ++sleeps;
    stand.clock.advance(seconds);
    if (sleeps == 3) stopping = true;
  };
  EXPECT_EQ(stand.host.scheduled_dailies(), std::nullopt);
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(stand.log.back(), "Dailies started at the window's opening; waiting for them.");
}

TEST(ScheduleTick, ARuntimeThatCannotBeSavedIsLoggedAndTheFileKeepsItsLastState) {
  Stand stand("2025-06-16T08:00:00");
  stand.runtime.set("note", "first");
  schedule_runtime_save(stand.runtime, stand.store);
  const std::string before = read_file_bytes(stand.store.runtime_path());
  // The first entry names std::pair to give the list its element type; the plain braces after it
  // convert to that. Failing at the rename matters most, because the new contents are already
  // written by then and still must not replace the old file.
  for (const auto& [step, error_number] : {std::pair{platform::FileStep::Write, ENOSPC},
                                           {platform::FileStep::Flush, EIO},
                                           {platform::FileStep::Rename, EACCES}}) {
    // A new capture for each step makes every failure show its own message.
    const CapturedLog log;
    stand.runtime.set("note", "second");
    {
      // The inner scope ends the simulated failure before the file is read back.
      const FileFailure failure(step, error_number);
      schedule_runtime_save(stand.runtime, stand.store);
    }
    EXPECT_EQ(read_file_bytes(stand.store.runtime_path()), before);
    EXPECT_TRUE(log.contains("Failed to write")) << log.text();
  }
}

}  // namespace
}  // namespace velmor::schedule::testing
