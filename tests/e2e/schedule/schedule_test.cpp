// The weekly schedule, played by the real program against the practice game on a sped-up clock:
// a window starts a career, and its close ends the loop after that career.
#include <filesystem>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;

constexpr std::array<const char*, 7> kDayKeys{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

// Six sped-up hours, over ten seconds of real time: a window of this length outlasts the dailies
// and a career's start on a loaded machine many times over, and the test decides when it closes.
constexpr int kLongWindow = 360;

std::string clock_text(int minutes) {
  return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

// A schedule of one window on the weekday of `day`, from `start` to `end` minutes of the day.
DynValue one_window(const DateTime& day, int start, int end, bool dailies,
                    std::optional<std::string> preset = {}) {
  DynValue config = R"({"master": true, "auto_reconnect": false, "days": {}})"_json;
  config.set("run_dailies_at_window_start", dailies);
  DynValue window = DynObject{{"s", clock_text(start)}, {"e", clock_text(end)}};
  if (preset) window.set("preset", *preset);
  config.slot("days").set(kDayKeys[weekday(day)],
                          DynObject{{"on", true}, {"windows", DynArray{window}}});
  return config;
}

// Five minutes past the machine's last local midnight, on the clock that both programs share: the
// tests' windows fit in the local day that follows, without waiting for the next one.
double local_day_begun() {
  DateTime day = local_time_of(SystemClock().now());
  day.hour = 0;
  day.minute = 5;
  day.second = day.microsecond = 0;
  return instant_of_local(day);
}

class ScheduleRun : public PracticeTest {
 protected:
  ScheduleRun() : PracticeTest(1, local_day_begun()) {}

  std::optional<Path> runtime_file() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.path().filename() == "schedule_runtime.json") return entry.path();
    }
    return std::nullopt;
  }

  DynValue runtime() const {
    const auto file = runtime_file();
    return file ? read_json_file(*file).value_or(DynValue()) : DynValue();
  }

  DynValue status() const { return velmor.get("/api/schedule/status").json; }

  // A preset "Window pick" whose saved selection the game accepts.
  void preset_saved() const {
    const DynValue saved =
        velmor
            .post("/api/presets",
                  {{"preset", DynObject{{"name", "Window pick"},
                                        {"selection", preset_selection_of(run_request())}}}})
            .json;
    ASSERT_EQ(saved["success"], true) << json_dumps(saved);
  }

  // The minute of the day `lead` sped-up minutes from the scheduler's time, which `day` is set
  // to; late in the day it waits for the next one, so that a long window fits before midnight.
  int minute_ahead(DateTime& day, int lead) const {
    day = scheduler_time();
    if (day.hour * 60 + day.minute + lead + kLongWindow >= 1440) {
      EXPECT_TRUE(eventually([&] { return scheduler_time().hour == 0; }, 120));
      day = scheduler_time();
    }
    return day.hour * 60 + day.minute + lead;
  }

  void window_saved(const DynValue& config) const {
    ASSERT_EQ(velmor.post("/api/schedule", config.members()).json["success"], true);
  }

  // Saves a schedule with one long window, open from now, of that preset.
  void window_open_now(bool dailies = false) const {
    DateTime day;
    const int minute = minute_ahead(day, 0);
    window_saved(one_window(day, minute, minute + kLongWindow, dailies, "Window pick"));
  }

  // The end of the window opened at `start` on `day`, moved to the scheduler's present minute: its
  // next tick finds the window over, as the sped-up clock would find it later on its own. A long
  // window that the test closes, once the program has said what it does inside it, keeps a slow
  // machine from seeing the window over before the program could act in it.
  int window_end_now(const DateTime& day, int start) const {
    int minute = 0;
    EXPECT_TRUE(eventually([&] {
      const DateTime time = scheduler_time();
      minute = time.hour * 60 + time.minute;
      return time.day == day.day && minute > start;
    }));
    return minute;
  }

  // The scheduler's own local time, as its last tick saw it.
  DateTime scheduler_time() const {
    DateTime time;
    EXPECT_TRUE(eventually([&] {
      const DynValue tick = runtime()["last_tick"];
      if (!tick.is_string()) return false;
      time = iso_local_read(tick.text()).value();
      return true;
    }));
    return time;
  }
};

TEST_F(ScheduleRun, WindowStartsACareerAndItsCloseEndsTheLoopAfterThatCareer) {
  ASSERT_TRUE(start_signed_in());
  // A career by hand leaves the run setup that the window replays.
  ASSERT_EQ(velmor.post("/api/career/run", run_request()).json["success"], true);
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(velmor.output(), HasSubstr("Scheduler running (tick 30s). Armed=False."));

  // A window that opens a few sped-up minutes ahead, edited in its file.
  DateTime day;
  const int start = minute_ahead(day, 5);
  const Path config_file = runtime_file()->parent_path() / "schedule_config.json";
  write_file_atomic(config_file, json_dumps(one_window(day, start, start + kLongWindow, false)));

  ASSERT_TRUE(eventually([&] { return runner()["loop_active"].truthy(); }, 60))
      << "the window starts a career: " << json_dumps(runtime());
  EXPECT_TRUE(eventually([&] { return runtime()["loop_owned"] == DynValue(true); }));
  // It closes before the career can end.
  write_file_atomic(config_file,
                    json_dumps(one_window(day, start, window_end_now(day, start), false)));
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(velmor.output(),
              HasSubstr("Window " + clock_text(start) + "-" + clock_text(start + kLongWindow) +
                        ": starting the grind."));
  EXPECT_THAT(velmor.output(),
              HasSubstr("Soft stop honoured after career 1 - the window is over."));

  // Outside the window nothing starts again.
  const DateTime after = scheduler_time();
  EXPECT_TRUE(eventually([&] { return scheduler_time().minute != after.minute; }));
  EXPECT_FALSE(runner()["loop_active"].truthy());
  EXPECT_EQ(runtime()["loop_owned"], DynValue(false));
  // The dashboard's next-step line shows the scheduler's note while the schedule is armed.
  EXPECT_EQ(runtime()["note"], DynValue("Window closed — stopping after this career finishes."));
  EXPECT_EQ(velmor.get("/api/ui2/status").json["next"], runtime()["note"]);
  EXPECT_EQ(velmor.stop(), 0);
}

TEST_F(ScheduleRun, AWindowRunsTheSavedDailiesThenStartsItsPresetsSavedSelectionInsideIt) {
  ASSERT_TRUE(start_signed_in());
  // The saved choices that the window replays; nothing has been claimed today.
  ASSERT_EQ(velmor.post("/api/ui2/dailies", {{"daily_shop", true}}).json["success"], true);
  ASSERT_NO_FATAL_FAILURE(preset_saved());

  DateTime day;
  const int start = minute_ahead(day, 30);
  // The instant at which the window opens, on the clock that the game shares with the scheduler.
  DateTime opening = day;
  opening.hour = start / 60;
  opening.minute = start % 60;
  opening.second = opening.microsecond = 0;
  const double opens = instant_of_local(opening);
  ASSERT_NO_FATAL_FAILURE(
      window_saved(one_window(day, start, start + kLongWindow, true, "Window pick")));
  // Until it opens, the dashboard shows it as the next window.
  const DynValue before = status();
  if (before["mode"] != DynValue("upcoming")) {
    EXPECT_GE(py_float(game.control("clock")["now"]), opens) << json_dumps(before);
  }

  ASSERT_TRUE(eventually([&] { return runner()["loop_active"].truthy(); }, 60))
      << "the window starts a career: " << json_dumps(runtime());
  EXPECT_TRUE(eventually([&] { return status()["mode"] == DynValue("running"); }));
  const std::string output = velmor.output();
  const size_t dailies_line =
      output.find("Dailies started at the window's opening; waiting for them.");
  const size_t complete_line = output.find("Dailies complete.");
  const size_t grind_line = output.find(": starting the grind. preset='Window pick'");
  ASSERT_NE(dailies_line, std::string::npos) << output;
  // The window's reward collection comes first, as the schedule's own claim.
  const size_t claim_line = output.find("Reward collection: ");
  EXPECT_LT(claim_line, dailies_line);
  // The dailies claim again only for a game day that began after the window's claim; when the
  // ledger shows the missions claimed on one day, the one claim was the schedule's.
  const DynArray missions = game.deeds("mission_claimed");
  ASSERT_FALSE(missions.empty());
  if (game_day_of(py_float(missions.front()["at"])) ==
      game_day_of(py_float(missions.back()["at"]))) {
    EXPECT_EQ(velmor.account_state()["last_claim"]["source"], DynValue("schedule"));
  }
  EXPECT_LT(dailies_line, complete_line);
  EXPECT_LT(complete_line, grind_line);

  // The ledger's time of the start lies inside the window.
  const DynArray started = game.deeds("career_started");
  ASSERT_FALSE(started.empty());
  const double started_at = py_float(started.back()["at"]);
  EXPECT_GE(started_at, opens - 1);
  EXPECT_LT(started_at, opens + kLongWindow * 60);
  ASSERT_NO_FATAL_FAILURE(
      window_saved(one_window(day, start, window_end_now(day, start), true, "Window pick")));
  ASSERT_TRUE(run_ends());
  EXPECT_TRUE(eventually([&] { return status()["mode"] == DynValue("upcoming"); }, 60))
      << "the next week's window";
  EXPECT_EQ(velmor.stop(), 0);
}

TEST_F(ScheduleRun, ThreeRefusedStartsAlertOnceAndHoldFiveMinutesAcrossARestart) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_NO_FATAL_FAILURE(preset_saved());
  ASSERT_EQ(velmor
                .post("/api/settings/webhooks",
                      {{"enabled", true},
                       {"targets", DynArray{DynObject{{"url", game.says("json_hooks") + "main"}}}}})
                .status,
            200);
  ASSERT_EQ(velmor
                .post("/api/settings/webhooks/events",
                      {{"events", DynArray{"schedule"}}, {"coalesce_window_s", 0}})
                .status,
            200);
  game.plan_faults(
      R"([{"kind": "refuse", "endpoint": "career_start", "code": 525, "times": -1}])"_json);

  ASSERT_NO_FATAL_FAILURE(window_open_now());

  // Each hold lasts five sped-up minutes, and real time decides how many have passed by the time
  // the test looks, and whether a start on a loaded machine outlasts one: the test reads one moment
  // of the runtime that holds a retry time, the tick of a failure or one that it holds off.
  DynValue held;
  ASSERT_TRUE(eventually(
      [&] {
        held = runtime();
        return held["start_retry_at"].is_string();
      },
      60))
      << json_dumps(runtime());
  const i64 fails = py_int(held["consecutive_start_fails"]);
  EXPECT_GE(fails, 3) << json_dumps(held);
  const std::string& note = held["note"].text();
  EXPECT_TRUE(note.starts_with(fmt::format("Start failed {} times - trying again at ", fails)) ||
              note == held["last_start_result"].text())
      << json_dumps(held);
  const auto retry = iso_local_read(held["start_retry_at"].text());
  const auto tick = iso_local_read(held["last_tick"].text());
  ASSERT_TRUE(retry && tick);
  const double ahead = instant_of(*retry) - instant_of(*tick);
  // Five minutes after the failure's tick, or less at a later tick.
  EXPECT_GT(ahead, 0) << json_dumps(held);
  EXPECT_LE(ahead, 300) << json_dumps(held);
  EXPECT_TRUE(game.deeds("career_started").empty());
  const auto alerts = [&] {
    size_t count = 0;
    const DynValue ledger = game.control("webhook_ledger");
    for (const DynValue& entry : ledger.items()) {
      if (entry["payload"]["event"] == DynValue("schedule")) ++count;
    }
    return count;
  };
  EXPECT_TRUE(eventually([&] { return alerts() == 1; }, 5))
      << json_dumps(game.control("webhook_ledger"));
  // The JSON target reads what went wrong, not only that something did.
  const DynValue ledger = game.control("webhook_ledger");
  for (const DynValue& entry : ledger.items()) {
    const DynValue& alert = entry["payload"];
    if (alert["event"] != DynValue("schedule")) continue;
    EXPECT_EQ(alert["title"], "The scheduler cannot start a career") << json_dumps(alert);
    EXPECT_THAT(alert["message"].text(), testing::StartsWith("3 starts in a row failed:\n"))
        << json_dumps(alert);
    EXPECT_FALSE(alert.contains("career")) << json_dumps(alert);
  }

  // Killed and started again, the scheduler goes on from where it stood: the hold, or, once the
  // sped-up clock has passed it, the count of failures that it stood for.
  velmor.process().kill();
  ASSERT_TRUE(velmor.start());
  const DynValue after = runtime();
  EXPECT_EQ(after["armed_at"], held["armed_at"]);
  EXPECT_TRUE(after["start_retry_at"] == held["start_retry_at"] ||
              py_int(after["consecutive_start_fails"]) > fails)
      << json_dumps(after);
  EXPECT_EQ(alerts(), 1u);
  EXPECT_EQ(velmor.stop(), 0);
}

TEST_F(ScheduleRun, AUsersStopInsideAWindowHoldsUntilItsNextOccurrence) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_NO_FATAL_FAILURE(preset_saved());
  ASSERT_NO_FATAL_FAILURE(window_open_now());
  ASSERT_TRUE(eventually([&] { return runner()["loop_active"].truthy(); }, 60));

  EXPECT_EQ(velmor.post("/api/career/runner/stop").json["success"], true);
  ASSERT_TRUE(run_ends());
  const size_t started = game.deeds("career_started").size();
  const DateTime stopped = scheduler_time();
  // Half a sped-up hour later the window is still open and nothing has started again.
  ASSERT_TRUE(
      eventually([&] { return instant_of(scheduler_time()) - instant_of(stopped) > 1800; }, 60));
  EXPECT_EQ(game.deeds("career_started").size(), started);
  EXPECT_FALSE(runner()["loop_active"].truthy());
  EXPECT_EQ(runtime()["note"], DynValue("Stopped by you in this window - the schedule starts "
                                        "again at the next window."));
  EXPECT_EQ(runtime()["last_stop_reason"], DynValue("user"));
  EXPECT_EQ(velmor.stop(), 0);
}

TEST_F(ScheduleRun, WithoutLongTermGrindTheScheduleSwitchesItselfOffAWeekAfterArming) {
  ASSERT_TRUE(velmor.start());
  ASSERT_EQ(velmor
                .post("/api/schedule", R"({"master": true, "auto_reconnect": false,
                                             "long_grind": false, "days": {}})"_json.members())
                .json["success"],
            true);
  ASSERT_TRUE(eventually([&] { return runtime()["armed_at"].is_string(); }));
  ASSERT_EQ(velmor.stop(), 0);

  // Armed eight days before the scheduler's clock, as the runtime state of an older start says.
  DynValue state = runtime();
  DateTime armed = iso_local_read(state["last_tick"].text()).value();
  armed = local_time_of(instant_of_local(armed) - 8 * 86400);
  state.set("armed_at", fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", armed.year, armed.month,
                                    armed.day, armed.hour, armed.minute, armed.second));
  write_file_atomic(*runtime_file(), json_dumps(state));
  ASSERT_TRUE(velmor.start());
  const Path config_file = runtime_file()->parent_path() / "schedule_config.json";
  EXPECT_TRUE(eventually([&] {
    return read_json_file(config_file).value_or(DynValue())["master"] == DynValue(false);
  }));
  EXPECT_TRUE(eventually([&] { return runtime()["armed_at"].is_null(); }));
  EXPECT_EQ(velmor.stop(), 0);
}

TEST_F(ScheduleRun, AStopWhileTheWindowsDailiesAreWaitedForEndsTheProgram) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.post("/api/ui2/dailies", {{"daily_shop", true}}).json["success"], true);
  ASSERT_NO_FATAL_FAILURE(preset_saved());
  // The shop answers slowly, so that the window's dailies are still running when the user quits.
  game.plan_faults(
      R"([{"kind": "delay", "endpoint": "shop_show_exchange", "seconds": 4, "times": -1}])"_json);
  ASSERT_NO_FATAL_FAILURE(window_open_now(true));
  ASSERT_TRUE(eventually(
      [&] {
        return velmor.output().find("Dailies started at the window's opening; waiting for them.") !=
               std::string::npos;
      },
      60));
  EXPECT_EQ(velmor.stop(30), 0);
  EXPECT_TRUE(game.deeds("career_started").empty());
}

}  // namespace
}  // namespace velmor::e2e
