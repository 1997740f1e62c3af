/*
 * Plays Team Trials battles against a practice game and compares the returned race count with the
 * ledger of battles run. battle() sets the spending rule and the shop sweep on the plan, and rp()
 * sets the points beforehand. The two counts can differ, because a battle finished on behalf of an
 * earlier start is not among the races returned.
 */
#include "activities/dailies/team_trials_battle.h"
#include "chores_fixture.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using practice::FaultKind;

struct TeamTrials : ChoresFixture {
  DynValue battle(std::string mode = "full") {
    plan.rp_mode = std::move(mode);
    plan.shop_sweep = [this] { ++sweeps; };
    return team_trials_battle(run, *client, plan);
  }
  void rp(int points) {
    // The edit must come before the load, so that the answer loaded already carries the new
    // points.
    edit(DynObject{{"rp", points}});
    client->api().load();
  }
  TeamTrialsPlan plan;
  int sweeps = 0;
};

TEST_F(TeamTrials, BattlesUntilTheRpRunsOutWithASweepAfterEach) {
  EXPECT_EQ(battle(), R"({"races": 5})"_json);
  EXPECT_EQ(deeds(Deed::BattleRun), 5u);
  EXPECT_EQ(sweeps, 5);
  EXPECT_TRUE(log.contains("Team Trials: out of RP (0/5, 1 per battle) — ran 5 race(s)."));
  // The points are gone by now, so a repeated call ends without a battle and without asking for
  // one the game would refuse.
  EXPECT_EQ(battle(), R"({"races": 0})"_json);
  EXPECT_EQ(deeds(Deed::BattleRun), 5u);
  EXPECT_THAT(ledger().refusals(), testing::IsEmpty());
}

TEST_F(TeamTrials, AFullBarRuleWaitsForTheWholeBar) {
  rp(3);
  // The rule's name is matched whatever its case: "FULL" waits at 3 of 5 just as "full" would,
  // while "spend" uses the three points at once.
  EXPECT_EQ(battle("FULL"), R"({"races": 0})"_json);
  EXPECT_TRUE(log.contains("Team Trials: waiting for a full RP bar (3/5) before racing"));
  EXPECT_EQ(battle("spend"), R"({"races": 3})"_json);
}

TEST_F(TeamTrials, TheChosenStrengthIsPlayedAndAnOutOfRangeOneIsTheStrongest) {
  plan.opponent_strength = 3;
  // One point allows one battle, so the two ledger entries line up with the two strengths chosen.
  rp(1);
  battle("any");
  plan.opponent_strength = 7;
  rp(1);
  battle("any");
  const auto runs = ledger().of(Deed::BattleRun);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].subject, 3);
  EXPECT_EQ(runs[1].subject, 1);
}

TEST_F(TeamTrials, AHeldBattleIsFinishedFirst) {
  edit(R"({"battle_held": "started"})"_json);
  rp(2);
  EXPECT_EQ(battle("any"), R"({"races": 2})"_json);
  EXPECT_TRUE(log.contains("Team Trials: finished an in-progress battle"));
  // Two battles come from the two points and the third is the held one, whose start had already
  // happened.
  EXPECT_EQ(deeds(Deed::BattleRun), 3u);
}

TEST_F(TeamTrials, AHeldBattleWhoseStartIsRefusedIsSetUpAgainAndFinished) {
  edit(R"({"battle_held": "broken"})"_json);
  rp(2);
  // The held battle has to be started anew here and takes one of the two points, which leaves one
  // for a counted race.
  EXPECT_EQ(battle("any"), R"({"races": 1})"_json);
  EXPECT_TRUE(
      log.contains("Team Trials: resumed the held battle; its team copy gives every race "
                   "a runner (held opponent known) - starting it."));
  EXPECT_TRUE(log.contains("Team Trials is running again on this account."));
  EXPECT_EQ(deeds(Deed::BattleRun), 2u);
}

TEST_F(TeamTrials, ATeamWithAnEmptyRaceIsParkedBeforeAnyBattle) {
  edit(R"({"empty_race": 4})"_json);
  EXPECT_EQ(battle(), R"({"races": 0, "parked": true, "reason": "team_incomplete"})"_json);
  EXPECT_EQ(deeds(Deed::BattleRun), 0u);
  // No refusal means the gap was found from the team itself, before the game was asked to start
  // anything.
  EXPECT_THAT(ledger().refusals(), testing::IsEmpty());
}

TEST_F(TeamTrials, WhileTheRoundIsTalliedTheModeIsLeftForTheNextCycle) {
  edit(R"({"tallying": true})"_json);
  EXPECT_EQ(battle(), R"({"races": 0})"_json);
  EXPECT_TRUE(log.contains("the round is being tallied, so the mode is closed — trying again"));
}

TEST_F(TeamTrials, ABattleWhoseEndLostItsAnswerIsFinishedAndNotPlayedAgain) {
  fault("team_trials_end", FaultKind::LoseReply);
  rp(2);
  EXPECT_EQ(battle("any"), R"({"races": 1})"_json);
  // The battle with the lost answer and one more make two; playing it again would have made three.
  EXPECT_EQ(deeds(Deed::BattleRun), 2u);
  EXPECT_EQ(account().chores.battle_phase, 0);
}

TEST_F(TeamTrials, AParfaitIsSpentOnTheStartWhileOneIsHeld) {
  edit(R"({"items": {}})"_json);
  account().items[116] = 1;
  rp(2);
  // The holdings are looked up at the moment of use: the first start finds the one item and spends
  // it, the second gets an empty list and goes ahead without.
  plan.parfait_use = [](DailiesRunContext&, DailiesGameClient& game, std::string_view,
                        std::string_view) {
    return game.item_holdings()[116] > 0 ? std::vector<i64>{116} : std::vector<i64>{};
  };
  EXPECT_EQ(battle("any"), R"({"races": 2})"_json);
  EXPECT_EQ(ledger().count(Deed::ItemSpent), 1u);
  EXPECT_EQ(account().items[116], 0);
}

TEST(TeamCover, NeedsARunnerInEveryDistance) {
  // The same runner may cover several distances. An id of 0 is an empty place, and the one at
  // distance 5 does no harm because runner 9 is there too; below, distance 4 has nothing but an
  // empty place.
  EXPECT_TRUE(distance_cover_check(R"([{"distance_type": 1, "trained_chara_id": 4},
      {"distance_type": 2, "trained_chara_id": 4}, {"distance_type": 3, "trained_chara_id": 4},
      {"distance_type": 4, "trained_chara_id": 4}, {"distance_type": 5, "trained_chara_id": 9},
      {"distance_type": 5, "trained_chara_id": 0}])"_json));
  EXPECT_FALSE(distance_cover_check(R"([{"distance_type": 1, "trained_chara_id": 4},
      {"distance_type": 2, "trained_chara_id": 4}, {"distance_type": 3, "trained_chara_id": 4},
      {"distance_type": 4, "trained_chara_id": 0}, {"distance_type": 5, "trained_chara_id": 9}])"_json));
}

}  // namespace
}  // namespace velmor::activities
