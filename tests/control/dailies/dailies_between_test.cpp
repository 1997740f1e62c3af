/*
 * Runs the daily chores at the boundary between two careers, first through the control layer on a
 * practice account and then through the activity functions alone. A boundary works out what is
 * due, hands a body of chores to the start gate and waits for the run before the next career
 * begins. Finished chores are stored by game day, so a second boundary on that day finds nothing
 * to do. The wait and the body also have tests of their own, with hand-made time and settings.
 */
#include "control/dailies/dailies_between.h"

#include <chrono>
#include <thread>

#include "activities/dailies/between_careers_run.h"
#include "activities/support/practice_dailies.h"
#include "core/value/value.h"

namespace velmor::control {
namespace {

class DailiesBetween : public activities::PracticeDailies {
 protected:
  DailiesBetween() {
    // The loop's polls pass at once on the manual clock: give the run's thread its turn.
    clock.on_wait = [](double) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    settings.set("dailies_between_careers", true);
  }
  // Runs before the members are destroyed, so waits during their teardown no longer sleep.
  ~DailiesBetween() override { clock.on_wait = nullptr; }

  // The start-up's gate: the direct start of a run of the body's chores.
  DynValue start(const DynValue& body) {
    bodies.push_back(body);
    activities::DailiesRunRequest request = activities::run_request_of(body);
    request.settings = activities::dailies_settings_merge(*settings.snapshot(), false);
    // False means that a run is already going; the reply then carries success false and a detail
    // to explain it.
    if (!dailies.dailies_thread_start(request)) {
      return DynObject{{"success", false}, {"detail", "Dailies are already running"}};
    }
    return DynObject{{"success", true}};
  }

  // A test may pass its own gate; without one, a real run is started on the practice account. No
  // stop, other work or hold stands in the way here.
  void boundary(std::function<DynValue(const DynValue&)> gate = {}) {
    if (!gate) gate = [this](const DynValue& body) { return start(body); };
    dailies_between_careers(
        dailies,
        {.stop_requested = [] { return false; },
         .busy = [] { return false; },
         .no_hold = [] { return true; },
         .dailies_start = std::move(gate),
         .log = [this](std::string_view line, std::string_view) { lines.emplace_back(line); }},
        "a finished career");
  }

  // The order matters: the registry is built on the run state and the control on the registry, and
  // they are destroyed in reverse.
  career::RunState run_state{career::SessionStatsStore(runtime, clock.now())};
  WorkRegistry work{run_state};
  DailiesControl dailies{work, services()};
  std::vector<std::string> lines;
  std::vector<DynValue> bodies;
};

TEST_F(DailiesBetween, TheDueChoresRunOnceAGameDayAndTheLoopWaitsForThem) {
  settings.set("last_dailies_request", DynObject{{"daily_shop", true}, {"legend_race_id", 7}});
  boundary();
  // The run has its own thread, so this can be relied on only because the boundary waited for it.
  EXPECT_FALSE(dailies.dailies_running());
  EXPECT_EQ(deeds(practice::Deed::MissionClaimed), 3);
  EXPECT_EQ(state()["dailies_done_day"]["modes"], DynArray{"daily_shop"});
  EXPECT_THAT(lines, testing::ElementsAre("Dailies between careers: running Reward collection, "
                                          "Daily Shop.",
                                          "Dailies between careers: done."));
  ASSERT_EQ(bodies.size(), 1u);
  // All four chores are named, and those not due are set to false. The race id is carried along
  // although legend_races is off.
  EXPECT_EQ(bodies[0], DynValue(DynObject{{"team_trials", false},
                                          {"daily_races", false},
                                          {"legend_races", false},
                                          {"daily_shop", true},
                                          {"legend_race_id", 7}}));

  boundary();  // The same game day: the shop is done and the rewards claimed.
  // Both figures are totals, so unchanged values mean that the second boundary claimed and logged
  // nothing.
  EXPECT_EQ(deeds(practice::Deed::MissionClaimed), 3);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(DailiesBetween, WithNothingChosenOnlyTheRewardsAreClaimedOnTheLoopsThread) {
  boundary();
  EXPECT_EQ(deeds(practice::Deed::MissionClaimed), 3);
  // No body reached the gate: claiming rewards needs no run, and dailies_done_day stays null
  // because no chore was done.
  EXPECT_TRUE(bodies.empty());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Dailies between careers: running Reward collection.");
  EXPECT_TRUE(lines[1].starts_with("Reward collection: ")) << lines[1];
  EXPECT_EQ(lines[2], "Dailies between careers: done.");
  EXPECT_EQ(state()["last_claim"]["source"], "between careers");
  EXPECT_TRUE(state()["dailies_done_day"].is_null());
}

TEST_F(DailiesBetween, SwitchedOffOrStoppedTheBoundaryDoesNothing) {
  settings.set("last_dailies_request", DynObject{{"daily_shop", true}});
  settings.set("dailies_between_careers", false);
  boundary();
  settings.set("dailies_between_careers", true);
  // Switched on again, but with a stop requested: the boundary must leave before its first log
  // line and its first claim.
  dailies_between_careers(
      dailies,
      {.stop_requested = [] { return true; },
       .dailies_start = [this](const DynValue& body) { return start(body); },
       .log = [this](std::string_view line, std::string_view) { lines.emplace_back(line); }},
      "a finished career");
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(deeds(practice::Deed::MissionClaimed), 0);
}

TEST_F(DailiesBetween, AStartThatCannotBeAskedOrIsRefusedIsLoggedAndTheLoopGoesOn) {
  settings.set("last_dailies_request", DynObject{{"daily_shop", true}});
  boundary([](const DynValue&) -> DynValue {
    throw runtime_error("the between-careers dailies start is not available in this build yet");
  });
  // The failure above marked nothing as done, so the same chores are due again. A refusal without
  // a detail is logged with an unknown reason.
  boundary([](const DynValue&) -> DynValue { return DynObject{{"success", false}}; });
  EXPECT_THAT(lines, testing::ElementsAre(
                         "Dailies between careers: running Reward collection, Daily Shop.",
                         "Dailies between careers skipped: the between-careers dailies start is "
                         "not available in this build yet",
                         "Dailies between careers: running Reward collection, Daily Shop.",
                         "Dailies between careers: did not start - unknown reason"));
}

// The run step on its own, with a run that stays up as long as the table says.
struct WaitCase {
  const char* name;
  int polls_running;  // polls that find the run still going
  bool stop;
  double boundary_age;  // seconds between the boundary and the start
  const char* line;
  const char* outcome;
};

class BetweenWait : public testing::TestWithParam<WaitCase> {};

TEST_P(BetweenWait, TheLoopWaitsUntilTheRunEndsTheUserStopsOrTwoHoursPass) {
  const WaitCase& row = GetParam();
  // Only the sleep callback moves this time, so hours pass at once. The poll count decides when
  // the run ends: with 5, five polls find it running and the sixth does not.
  double now = 1'000'000;
  int polls = 0;
  bool stopped = false;
  std::vector<std::string> lines;
  const activities::DailiesBetweenDeps deps{
      .settings = DynObject{},
      .stop_requested = [&] { return row.stop; },
      .dailies_running = [&] { return polls++ < row.polls_running; },
      .dailies_stop = [&] { stopped = true; },
      .start_dailies = [](const DynValue&) -> DynValue {
        return DynObject{{"success", true}};
      },
      .now = [&] { return now; },
      .sleep = [&](double seconds) { now += seconds; },
      .log_line = [&](std::string_view line, std::string_view) { lines.emplace_back(line); }};
  // The last argument is the time of the boundary, and the two hours count from there, not from
  // the start: an age of 7200 puts a run that is still going at the limit, yet the outcome remains
  // "ran".
  const std::string outcome = activities::dailies_between_execute(
      deps, "acct", {"daily_races"}, std::nullopt, now - row.boundary_age);
  EXPECT_EQ(outcome, row.outcome);
  EXPECT_THAT(lines, testing::ElementsAre(row.line));
  // A run that has already ended needs no stopping, so the stop call is expected only where a poll
  // finds it running.
  EXPECT_EQ(stopped, row.stop && row.polls_running > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, BetweenWait,
    testing::Values(
        WaitCase{"EndedAtTheFirstPass", 0, false, 0, "Dailies between careers: done.", "ran"},
        WaitCase{"EndedLater", 5, false, 0, "Dailies between careers: done.", "ran"},
        WaitCase{"Stopped", 5, true, 0, "Dailies between careers: stopped.", "stopped"},
        WaitCase{"BoundaryTwoHoursAgo", 5, false, 7200,
                 "Dailies between careers: still running after 2h - the next career starts "
                 "anyway.",
                 "ran"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BetweenCareersBody, KeepsTheLastRunsChoicesAndSetsTheDueChores) {
  const DynValue settings = DynObject{{"last_dailies_request", DynObject{{"daily_races", true},
                                                                         {"daily_shop", true},
                                                                         {"legend_race_id", 7},
                                                                         {"team_trials", true}}}};
  // The due list decides the chores: team_trials was chosen last time but is not due, so it turns
  // false. The legend_race_id is no chore switch and is kept as it was.
  EXPECT_EQ(DynValue(activities::dailies_between_body(settings, {"daily_races", "daily_shop"})),
            DynValue(DynObject{{"team_trials", false},
                               {"daily_races", true},
                               {"legend_races", false},
                               {"daily_shop", true},
                               {"legend_race_id", 7}}));
  // Without a last request there is nothing to carry over, and the body holds just the four
  // chores, all off.
  EXPECT_EQ(DynValue(activities::dailies_between_body(DynObject{}, {})),
            DynValue(DynObject{{"team_trials", false},
                               {"daily_races", false},
                               {"legend_races", false},
                               {"daily_shop", false}}));
}

}  // namespace
}  // namespace velmor::control
