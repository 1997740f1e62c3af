/*
 * Checks the chores part of a dailies run against the practice game, from complete runs down to
 * the recording of one refusal. ChoresRun plugs the chores into run_dailies through the services,
 * ChoresOrder calls dailies_chores_run directly with a run and client of its own, and
 * AvailabilityNote feeds chore_availability_note with prepared errors. Counts of deeds show what
 * reached the practice game, while the results object shows what the run reported, and the tests
 * hold the two against each other.
 */
#include "activities/dailies/chores_run.h"
#include "activities/dailies/chores_run_notes.h"
#include "activities/dailies/racing_chores.h"
#include "activities/support/practice_dailies.h"
#include "chores_fixture.h"
#include "practice/chores/chores_calls.h"

namespace velmor::activities {
namespace {

using practice::Deed;

struct ChoresRun : PracticeDailies {
  ChoresRun() {
    account().items[59] = 5000;
    account().items[60] = 20;
  }
  void run_chores() {
    // The chores and the master data path are replaced here; the other parts stay as services()
    // supplies them.
    DailiesRunnerServices parts = services();
    parts.chores_run = chores_run_of(racing_chores_parts());
    parts.master_mdb_path = [this] { return data.service.master_mdb_path(); };
    // A begin is refused while a run is under way, so a second call in the same test also proves
    // that the first run ended itself.
    ASSERT_TRUE(dailies_run_begin(env.status));
    run_dailies(parts, env, request, true);
  }
  DailiesRunRequest request{.team_trials = true, .daily_races = true, .daily_shop = true};
};

TEST_F(ChoresRun, TheDaysFirstRunDoesEachChoreOnceAndLaterRunsThatDayDoNothing) {
  run_chores();
  const DynObject results = env.status.progress->lock()->results;
  // The reported 2 and the three logged deeds are separate counts, so neither number can be
  // derived from the other.
  EXPECT_EQ(results["free_pulls"]["drawn"], 2);
  EXPECT_EQ(results["team_trials"], R"({"races": 5})"_json);
  EXPECT_EQ(deeds(Deed::FreePullDrawn), 3u);
  EXPECT_EQ(deeds(Deed::BattleRun), 5u);
  EXPECT_EQ(deeds(Deed::DailyRaceRun), 3u);
  // The exact number of exchanges is left open with a lower bound, but it is kept so that the
  // second run can be held to exactly the same count.
  const size_t exchanged = deeds(Deed::GoodsExchanged);
  EXPECT_GE(exchanged, 5u);
  EXPECT_EQ(state()["free_pulls_seen"]["today_drawn"], 3);
  EXPECT_EQ(state()["free_pull_last"]["multi"], 2);

  run_chores();
  EXPECT_EQ(deeds(Deed::FreePullDrawn), 3u);
  EXPECT_EQ(deeds(Deed::BattleRun), 5u);
  EXPECT_EQ(deeds(Deed::DailyRaceRun), 3u);
  EXPECT_EQ(deeds(Deed::GoodsExchanged), exchanged);
  // Deeds add up over both runs, so a zero here covers the first run too.
  EXPECT_EQ(deeds(Deed::CaratsSpent), 0u);
  EXPECT_EQ(state()["free_pulls_seen"]["today_drawn"], 3);
}

TEST_F(ChoresRun, AStopDuringTeamTrialsEndsTheRunWithoutFurtherChoresOrSweeps) {
  // The wait hook is the way into the middle of a run: at the first wait after one battle it asks
  // for a stop, which has to be honoured before a second battle starts.
  clock.on_wait = [this](double) {
    if (deeds(Deed::BattleRun) == 1) env.status.stop_request();
  };
  run_chores();
  const DynObject results = env.status.progress->lock()->results;
  // The chore that was interrupted still reports what it did, while a chore that was not reached
  // has no entry at all.
  EXPECT_TRUE(results.contains("team_trials"));
  EXPECT_FALSE(results.contains("daily_races"));
  EXPECT_EQ(deeds(Deed::BattleRun), 1u);
  EXPECT_EQ(deeds(Deed::DailyRaceRun), 0u);
}

// Each call collects into fresh results, so two calls in one test do not mix, while run, env and
// the account carry over between them.
struct ChoresOrder : ChoresFixture {
  DailiesResults run_chores(const DailiesRunRequest& request) {
    DailiesResults results;
    dailies_chores_run(racing_chores_parts(), env, run, client, request, results);
    return results;
  }
  DailiesEnv env;
};

TEST_F(ChoresOrder, TheStoryEventRunsLastWhenTheRunHasAnEventPlanAndTodaysRefusalsAreWorded) {
  account().items[59] = 5000;
  // The money was written straight into the account, so the client has to load before the chores
  // can count on it.
  client->api().load();
  run.event_plan = DynObject{{"defer", false}};
  DailiesResults results = run_chores({.team_trials = true, .daily_shop = true});
  std::vector<std::string> keys;
  for (const auto& entry : results.results) keys.push_back(entry.key);
  // The shop was requested too but has no key in this list; its work shows in passes instead.
  EXPECT_EQ(keys, (std::vector<std::string>{"free_pulls", "team_trials", "event_chores"}));
  EXPECT_EQ(results.results["event_chores"]["spins"], 7);
  // The first sweep buys what the money pays for; the next one the good with a limit of two.
  EXPECT_EQ(results.passes, 2);

  // A later run of the day is told that one episode was refused earlier.
  env.refused_episodes = 1;
  run.refused_episodes = {100104};
  // The empty request still gets event chores, because they follow the run's event plan and not a
  // request flag.
  results = run_chores({});
  EXPECT_THAT(
      py_str(results.results["event_chores"]["stories"]["line"]),
      testing::StartsWith("Event stories: 1 refused by the game (retried tomorrow); read 1"));
  EXPECT_TRUE(run.run_wording.empty());
}

TEST_F(ChoresOrder, ADeferringPlanClaimsAndReadsButKeepsTheCoins) {
  run.event_plan = DynObject{{"defer", true}};
  const DailiesResults results = run_chores({});
  EXPECT_TRUE(results.results["event_chores"]["rested"].truthy());
  // The same chore with defer set to false reports seven spins in the test above.
  EXPECT_EQ(deeds(Deed::RouletteSpun), 0u);
}

// Results are shared by the calls within a test: a later note for the same key replaces the
// earlier one, while issues pile up.
struct AvailabilityNote : ChoresFixture {
  bool note(std::string_view key, game::GameApiError error, bool career_active = false) {
    return chore_availability_note(run, results, key, "Team Trials", {.refusal = std::move(error)},
                                   career_active);
  }
  DailiesResults results;
};

TEST_F(AvailabilityNote, SortsRefusalsIntoSkipsSaidOnceADayAndErrors) {
  EXPECT_FALSE(note("team_trials", game::api_error(205, "trials/index")));
  EXPECT_EQ(results.results["team_trials"], R"j({"skipped": "unavailable (205)"})j"_json);
  // Code 102 returns true only without an active career; with one, the same code is worded as
  // deferred and returns false.
  EXPECT_TRUE(note("daily_races", game::api_error(102, "sprint/list")));
  EXPECT_EQ(results.results["daily_races"], R"j({"skipped": "unavailable (102)"})j"_json);
  EXPECT_FALSE(note("daily_races", game::api_error(102, "sprint/list"), true));
  EXPECT_EQ(results.results["daily_races"],
            R"j({"skipped": "deferred while a career is mid-run (102)"})j"_json);
  EXPECT_TRUE(results.issues.empty());
  // An error replaces the earlier skip under the same key and also adds an issue that opens with
  // the chore's label.
  EXPECT_FALSE(note("team_trials", game::api_error(500, "trials/index")));
  ASSERT_EQ(results.issues.size(), 1u);
  EXPECT_THAT(results.issues[0], testing::StartsWith("Team Trials: "));
  EXPECT_TRUE(results.results["team_trials"]["error"].is_string());
}

// The game's maintenance codes skip a chore for the day without an issue; the codes around them
// are errors.
TEST_F(AvailabilityNote, MaintenanceCodesSkipAndTheirNeighboursFail) {
  // The skipping codes do not form one range: 961, 965 and 967 skip while 962 and 966 fail, so a
  // plain check from 901 to 991 would break this test.
  for (const i64 code : {101, 901, 955, 961, 965, 967, 991}) {
    EXPECT_FALSE(note("team_trials", game::api_error(code, "trials/index")));
    EXPECT_EQ(results.results["team_trials"]["skipped"], fmt::format("maintenance ({})", code));
  }
  EXPECT_TRUE(results.issues.empty());
  for (const i64 code : {900, 962, 966, 992}) {
    EXPECT_FALSE(note("team_trials", game::api_error(code, "trials/index")));
    EXPECT_TRUE(results.results["team_trials"]["error"].is_string()) << code;
  }
  EXPECT_EQ(results.issues.size(), 4u);
}

}  // namespace
}  // namespace velmor::activities
