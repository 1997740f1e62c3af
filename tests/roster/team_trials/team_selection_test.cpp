/*
 * Checks the choice of a team for the team trials: the points of a given team, the rule that each
 * race is filled before a second runner is added, and the total against a brute-force search.
 * Veterans are made with `runner`, which takes the aptitude grades as extra fields, so a test
 * states just the grades it cares about.
 */
#include "roster/team_trials/team_selection.h"

#include <algorithm>

#include "practice/world/dice.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

DynValue runner(i64 id, i64 card_id, i64 rank_score, const DynObject& grades = {}) {
  DynObject record{{"trained_chara_id", id}, {"card_id", card_id}, {"rank_score", rank_score}};
  record.update(grades);
  return record;
}

TEST(TeamTrials, PointsAreTheRankScoreScaledByAptitudes) {
  const DynArray veterans{runner(
      1, 100101, 1'000'000,
      {{"proper_distance_long", 8}, {"proper_ground_turf", 7}, {"proper_running_style_sashi", 6}})};
  const DynValue team = R"([{"trained_chara_id": 1, "distance_type": 4, "running_style": 3},
                            {"trained_chara_id": 1, "distance_type": 6, "running_style": 3},
                            {"trained_chara_id": 0, "distance_type": 1, "running_style": 1}])"_json;
  EXPECT_TRUE(current_team_score(team.items(), veterans) == 969'000);
  EXPECT_FALSE(team_covers_all_races(team.items()));
}

TEST(TeamTrials, EveryRaceGetsARunnerBeforeAnyGetsASecond) {
  const DynObject sprinter{{"proper_distance_short", 8}};
  // Veteran 9 has card 100102, the same character as veteran 1 with 100101, but far fewer points.
  // She must never take a place beside or instead of her.
  DynArray veterans{runner(9, 100102, 500, sprinter)};
  EXPECT_TRUE(team_trials_team_choose({}, 3).members.empty());
  for (i64 chara = 1; chara <= 6; ++chara) {
    veterans.push_back(runner(chara, 100001 + 100 * chara, 9000 + 1000 * chara, sprinter));
    // The team is complete from the fifth different character on; veteran 9 adds none.
    EXPECT_EQ(team_trials_team_choose(veterans, 3).complete, chara >= 5);
  }
  const TeamTrialsTeam team = team_trials_team_choose(veterans, nullptr);
  EXPECT_EQ(team.members.size(), 6);
  // All six are sprinters, so the two with the most points, 15000 and 14000, take the first two
  // slots. An empty slot holds id 0, while `members` lists just the six who run.
  EXPECT_EQ(team.slots[0].trained_chara_id, 6);
  EXPECT_EQ(team.slots[1].trained_chara_id, 5);
  EXPECT_EQ(team.slots[2].trained_chara_id, 0);
  EXPECT_EQ(std::ranges::count(team.members, 9, &TeamMember::trained_chara_id), 0);
}

TEST(TeamTrials, NoOtherLineUpScoresMore) {
  // The fixed seed gives the same veterans on every run, so a failing round can be repeated.
  practice::Dice dice{1};
  for (int round = 0; round < 20; ++round) {
    DynArray veterans;
    for (i64 id = 1; id <= 6; ++id) {
      veterans.push_back(runner(id, 100001 + 100 * id, dice.between(5000, 15000)));
      for (const std::string key : {"distance_short", "distance_mile", "distance_middle",
                                    "distance_long", "ground_turf", "ground_dirt"}) {
        veterans.back().set("proper_" + key, dice.between(1, 8));
      }
    }
    // The permutations end when the order wraps around, so this list has to start in ascending id
    // order for the loop to reach all 720.
    std::vector<TeamCandidate> order = team_candidates(veterans);
    i128 best = 0;
    do {
      i128 total = 0;
      // Index 0 is not read, so whoever stands there sits out. Permuting the list therefore also
      // tries every choice of who is left at home.
      for (i64 race = 1; race <= kTeamRaces; ++race)
        total += team_runner_score(order[race], race, 1);
      best = std::max(best, total);
    } while (std::ranges::next_permutation(order, {}, &TeamCandidate::trained_chara_id).found);
    EXPECT_TRUE(team_trials_team_choose(veterans, 1).total_points == best) << round;
  }
}

}  // namespace
}  // namespace velmor::roster
