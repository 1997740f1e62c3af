/*
 * Runs the dailies from begin to end against the practice game on a clock the tests can set, and
 * checks what was claimed, which day was stamped and what the status holds afterwards. A run has
 * to be opened with dailies_run_begin before run_dailies, which closes it again even when it was
 * stopped. The saved state carries the day stamps from one run to the next, while the status
 * carries progress and summary to the reader. The last test works on the status alone, without a
 * game.
 */
#include "activities/support/practice_dailies.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

using practice::Deed;

// Presents the practice game hands out each day, and its claimable missions.
constexpr size_t kPresentsEachDay = 7;
constexpr size_t kClaimableMissions = 3;

class DailiesRun : public PracticeDailies {};

// One minute before and one after the 11:00 US Eastern reset.
struct ResetMinute {
  const char* season;
  double before;
  double after;
};

TEST_F(DailiesRun, TheResetAtElevenEasternStartsANewGameDayInSummerAndWinter) {
  // The summer pair lies around 15:00 UTC and the winter pair around 16:00 UTC, so a reset
  // computed with a fixed offset would pass one row and fail the other.
  for (const ResetMinute minute : {ResetMinute{"summer", 1750085940, 1750086060},
                                   ResetMinute{"winter", 1765900740, 1765900860}}) {
    SCOPED_TRACE(minute.season);
    clock_to(minute.before);
    run();
    // The day is kept as text because the next run overwrites it in the saved state.
    const std::string first_day = py_str(state()["claim_done_day"]);
    const size_t missions = deeds(Deed::MissionClaimed);
    run();  // The same game day: nothing more to claim.
    EXPECT_EQ(deeds(Deed::MissionClaimed), missions);

    clock_to(minute.after);
    run();
    const std::string second_day = py_str(state()["claim_done_day"]);
    EXPECT_NE(first_day, second_day);
    EXPECT_EQ(deeds(Deed::MissionClaimed), missions + kClaimableMissions);
    // The total is that of the latest run alone: 7 presents and 3 missions make 10, without the
    // claims made before the reset.
    EXPECT_EQ(env.status.summary->lock()->claim.value()["total_claimed"].as_int().value_or(0),
              static_cast<i64>(kPresentsEachDay + kClaimableMissions));
  }
  // An empty list of refusals covers both seasons, so the repeated runs asked for nothing the game
  // had to turn down.
  EXPECT_TRUE(ledger().refusals().empty());
  EXPECT_EQ(ledger().total(Deed::CaratsSpent), 0);
}

TEST_F(DailiesRun, ClaimsEveryPresentOverSeveralPressesAndEveryDoneMission) {
  run();
  // Seven presents take two presses of five at most; the mission in progress is left alone.
  i64 received = 0;
  for (const auto& entry : ledger().of(Deed::PresentReceived)) received += entry.amount;
  EXPECT_EQ(ledger().count(Deed::PresentReceived), 2);
  // Each present is worth 100, so the two logged presses add up to 700.
  EXPECT_EQ(received, 7 * 100);
  EXPECT_EQ(deeds(Deed::MissionClaimed), kClaimableMissions);
  EXPECT_EQ(state()["last_claim"]["ok"], true);
  EXPECT_EQ(state()["last_claim"]["source"], "dailies");
  EXPECT_EQ(state()["dailies_done_day"]["modes"], DynArray{"daily_shop"});
  const std::vector<std::string> lines = log_lines();
  EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("Reward collection: ")));
  EXPECT_EQ(lines.back(), "All selected dailies complete.");
  EXPECT_FALSE(env.status.dailies_running());
  EXPECT_TRUE(env.status.progress->lock()->finished);
}

TEST_F(DailiesRun, AStopBeforeTheRunClaimsNothingAndStampsNoDay) {
  ASSERT_TRUE(dailies_run_begin(env.status));
  // The stop has to come after the begin, since a begin clears an earlier stop request.
  env.status.stop_request();
  run_dailies(services(), env, {.daily_shop = true}, true);
  EXPECT_EQ(deeds(Deed::PresentReceived), 0);
  EXPECT_EQ(log_lines().back(), "Stopped by user.");
  // Without a stamp the day stays open, so a later run can still do the work.
  EXPECT_TRUE(state()["dailies_done_day"].is_null());
  EXPECT_FALSE(env.status.dailies_running());
}

TEST_F(DailiesRun, TheChoresResultsAreStampedOnTheAccountsDay) {
  DailiesRunnerServices with_chores = services();
  // The lambda reports fixed results without playing, which leaves the stamping by run_dailies as
  // the thing under test.
  with_chores.chores_run = [](DailiesEnv&, DailiesRunContext&, std::shared_ptr<DailiesGameClient>,
                              const DailiesRunRequest&, DailiesResults& results) {
    results.results.set("team_trials", DynObject{{"races", 2}});
    results.results.set("daily_races", DynObject{{"detail", "no plays left (1053)"}});
  };
  ASSERT_TRUE(dailies_run_begin(env.status));
  run_dailies(with_chores, env, {.team_trials = true, .daily_races = true}, true);
  const DynValue saved = state();
  // Daily Races counts as done through its detail text alone. Two team trials races do not finish
  // that mode, so it is missing here and is kept under dailies_between, with a ready time equal to
  // the present.
  EXPECT_EQ(saved["dailies_done_day"]["modes"], DynArray{"daily_races"});
  EXPECT_EQ(saved["daily_races_last"]["outcome"], "done");
  EXPECT_EQ(env.status.summary->lock()->attempts["daily_races_last"]["text"],
            "Daily Races is finished for today - the next ones open after the 11:00 ET reset.");
  EXPECT_EQ(saved["dailies_between"]["tt"]["rp"], 5);
  EXPECT_EQ(saved["dailies_between"]["tt"]["ready_at"], clock.now());
}

TEST(DailiesRunStatus, OneRunAtATimeAndABeginClearsTheLastRun) {
  DailiesRunStatus status;
  status.stop_request();
  ASSERT_TRUE(dailies_run_begin(status));
  EXPECT_FALSE(status.stop_requested());
  // The text serves as a marker: if the refused begin below reset the progress, it would be lost.
  status.progress->lock()->task = "Claiming";
  EXPECT_FALSE(dailies_run_begin(status));
  EXPECT_EQ(status.progress->lock()->task, "Claiming");
  status.summary->lock()->claim = DynValue(DynObject{{"total_claimed", 3}});
  dailies_run_end(status);
  // Ending a run keeps its summary readable; it is the next begin that drops the claim.
  EXPECT_TRUE(status.summary->lock()->claim.has_value());
  ASSERT_TRUE(dailies_run_begin(status));
  EXPECT_FALSE(status.summary->lock()->claim.has_value());
}

}  // namespace
}  // namespace velmor::activities
