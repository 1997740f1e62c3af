// Windows of the weekly schedule over the practice clock, each starting its preset and stopping the
// loop after the career that runs at its close, with the program killed at random moments. By the
// practice game's ledger and the program's own lines: every window opens, and closes once, no
// career starts outside a window, and after each kill the schedule is as it was saved.
//
//   VELMOR_SOAK_WINDOWS  windows to open and close (3)
// and the seed and the kills over the whole stretch, as activities_soak.h says.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "core/json/json.h"
#include "core/time/date_time.h"
#include "e2e/soak/activities_soak.h"

namespace velmor::e2e {
namespace {

using testing::IsEmpty;

// A short run kills the program twice over its windows.
constexpr i64 kKillsUnlessGiven = 2;

// Slow enough that a window holds a few careers and a restart, in sped-up minutes.
constexpr int kScheduleClockRate = 500;
constexpr int kWindowMinutes = 40;
constexpr int kWindowEvery = 100;
constexpr int kFirstWindowAfter = 20;
// The scheduler looks every 30 s; a start comes within a tick or two of the opening.
constexpr double kTickSlack = 90;
// After the last close the career running then ends, and nothing starts again.
constexpr double kQuietAfterLastClose = 3 * 3600;
constexpr double kWaitForTheClock = 600;
// Careers come faster than TP comes back at this clock rate.
constexpr int kTpForACareer = 100;
constexpr std::array<const char*, 7> kDayKeys{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr std::string_view kPreset = "Window pick";

std::string clock_text(const DateTime& time) {
  return fmt::format("{:02}:{:02}", time.hour, time.minute);
}

// 06:00 local time on 2026-03-17, so that every window lies inside one day.
double morning() { return instant_of_local(DateTime{2026, 3, 17, 6, 0, 0}); }

struct Window {
  double opens = 0;
  double closes = 0;
  std::string name;  // "07:00-07:40", as the program names it
};

size_t count_of(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class ScheduleSoak : public ActivitiesSoak {
 protected:
  ScheduleSoak() : ActivitiesSoak(morning(), kScheduleClockRate) {}

  double game_now() const { return py_float(game.control("clock")["now"]); }

  void preset_saved() const {
    const DynValue saved =
        velmor
            .post("/api/presets",
                  {{"preset", DynObject{{"name", kPreset},
                                        {"selection", preset_selection_of(run_request())}}}})
            .json;
    ASSERT_EQ(saved["success"], true) << json_dumps(saved);
  }

  // The windows one after another from a little after now, on the days they fall on.
  void schedule_saved(i64 count) {
    const double first = game_now() + kFirstWindowAfter * 60;
    DynValue config = R"({"master": true, "auto_reconnect": false,
                          "run_dailies_at_window_start": false, "days": {}})"_json;
    for (i64 index = 0; index < count; ++index) {
      const double opens = first + static_cast<double>(index * kWindowEvery * 60);
      const DateTime start = local_time_of(opens);
      const DateTime end = local_time_of(opens + kWindowMinutes * 60);
      // Whole minutes, as the grid has them.
      const double whole = opens - start.second;
      windows_.push_back(
          {whole, whole + kWindowMinutes * 60, clock_text(start) + "-" + clock_text(end)});
      DynValue& day = config.slot("days").slot(kDayKeys[weekday(start)]);
      day.set("on", true);
      day.slot("windows").push(
          DynObject{{"s", clock_text(start)}, {"e", clock_text(end)}, {"preset", kPreset}});
    }
    ASSERT_EQ(velmor.post("/api/schedule", config.members()).json["success"], true);
    saved_ = velmor.get("/api/schedule").json;
  }

  // The grid as saved, read back after a restart.
  void expect_schedule_kept() const {
    const DynValue now = velmor.get("/api/schedule").json;
    EXPECT_EQ(json_dumps(now["days"]), json_dumps(saved_["days"])) << "the grid changed";
    EXPECT_EQ(now["master"], true) << "the schedule was disarmed";
  }

  // Waits until the practice clock reaches `instant`, keeping TP in stock for the careers.
  testing::AssertionResult clock_reached(double instant) const {
    const bool reached = eventually(
        [&] {
          game.control("account", DynObject{{"tp", kTpForACareer}});
          if (game_now() >= instant) return true;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          return false;
        },
        kWaitForTheClock);
    if (reached) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the practice clock never reached " << instant;
  }

  // The window that holds a start, allowing for the scheduler's tick.
  const Window* window_of(double started_at) const {
    for (const Window& window : windows_) {
      if (started_at >= window.opens - 1 && started_at < window.closes + kTickSlack) return &window;
    }
    return nullptr;
  }

  std::vector<Window> windows_;
  DynValue saved_;
  // From each kill to the restart's sign-in, on the practice clock.
  std::vector<std::pair<double, double>> down_;
  // What each start of the program printed, the last one included.
  std::vector<std::string> outputs_;
};

TEST_F(ScheduleSoak, EachWindowOpensAndClosesOnceAcrossKills) {
  const i64 count = from_environment("VELMOR_SOAK_WINDOWS", 3);
  ASSERT_TRUE(start_signed_in());
  game.control("account", DynObject{{"veteran_capacity", 1000}});
  ASSERT_NO_FATAL_FAILURE(preset_saved());
  ASSERT_NO_FATAL_FAILURE(schedule_saved(count));

  // Kills at random moments from the first opening to the last close.
  std::vector<double> kills;
  const double span = windows_.back().closes - windows_.front().opens;
  for (i64 kill = 0; kill < soak_activity_kills(kKillsUnlessGiven); ++kill) {
    kills.push_back(windows_.front().opens + static_cast<double>(dice_() % static_cast<u64>(span)));
  }
  std::ranges::sort(kills);
  for (const double at : kills) {
    ASSERT_TRUE(clock_reached(at));
    outputs_.push_back(velmor.output());
    const double killed_at = game_now();
    kill_now();
    ASSERT_TRUE(restarted());
    down_.emplace_back(killed_at, game_now());
    expect_schedule_kept();
  }
  ASSERT_TRUE(clock_reached(windows_.back().closes + kQuietAfterLastClose));
  ASSERT_TRUE(eventually([&] { return !runner()["loop_active"].truthy(); }, kRunSeconds))
      << "the loop went on after the last window: " << json_dumps(runner());
  EXPECT_TRUE(run_ends());
  outputs_.push_back(velmor.output());

  // No career starts outside a window, and every window starts careers.
  std::map<std::string, int> started_in;
  std::vector<std::string> outside;
  for (const DynValue& start : game.deeds("career_started")) {
    const Window* window = window_of(py_float(start["at"]));
    if (window) {
      ++started_in[window->name];
    } else {
      outside.push_back(json_dumps(start));
    }
  }
  EXPECT_THAT(outside, IsEmpty()) << "careers started outside every window";

  // Each window opens: the scheduler starts its preset in it, again after each career while it is
  // open; and closes once: the career running then is the loop's last.
  size_t grinds = 0;
  size_t closes = 0;
  for (const std::string& output : outputs_) {
    grinds += count_of(output, ": starting the grind.");
    EXPECT_EQ(count_of(output, ": starting the grind."),
              count_of(output, ": starting the grind. preset='" + std::string(kPreset) + "'"))
        << "a window started something else than its preset";
    closes += count_of(output, "Soft stop honoured after career");
  }
  for (const Window& window : windows_) {
    // A window that the program was down for from its opening to its close is not its to open.
    const bool missed = std::ranges::any_of(down_, [&](const std::pair<double, double>& down) {
      return down.first <= window.opens && window.closes <= down.second;
    });
    if (missed) continue;
    EXPECT_GE(started_in[window.name], 1) << window.name << " never opened";
  }
  EXPECT_LE(closes, static_cast<size_t>(count)) << "a window closed twice";
  // A window whose last career ended before its close closes with no career to stop, so without
  // the soft stop's line; careers run one at a time, so the n-th start pairs with the n-th finish.
  const DynArray starts = game.deeds("career_started");
  const DynArray finishes = game.deeds("career_finished");
  size_t idle_closes = 0;
  for (const Window& window : windows_) {
    bool career_at_close = false;
    for (size_t career = 0; career < std::min(starts.size(), finishes.size()); ++career) {
      career_at_close = career_at_close || (window_of(py_float(starts[career]["at"])) == &window &&
                                            py_float(finishes[career]["at"]) >= window.closes);
    }
    if (!career_at_close) ++idle_closes;
  }
  // A kill during the career at a close leaves that career to the next start.
  EXPECT_GE(closes + idle_closes + kills_, static_cast<size_t>(count)) << "a window never closed";
  // Every career that started was played to its end, and recorded once: one killed after the last
  // window's close waits for the next window, or the user.
  EXPECT_LE(game.deeds("career_started").size() - game.deeds("career_finished").size(), 1u);
  std::set<std::string> runs;
  const DynValue history = velmor.get("/api/run-history").json;
  for (const DynValue& run : history["runs"].items()) {
    EXPECT_TRUE(runs.insert(json_dumps(run)).second) << "recorded twice: " << json_dumps(run);
  }

  EXPECT_EQ(runs.size(), game.deeds("career_finished").size()) << "a finished career not recorded";
  std::cout << fmt::format(
      "soak schedule seed {} windows {} careers started {} finished {} grinds started {} windows "
      "closed {} kills {}\n",
      soak_seed(), count, game.deeds("career_started").size(), game.deeds("career_finished").size(),
      grinds, closes, kills_);
}

}  // namespace
}  // namespace velmor::e2e
