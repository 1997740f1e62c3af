#include <gmock/gmock.h>

#include "activities/social/actions/social_practice.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

using practice::Deed;

const DynValue kBattleHeld = DynObject{{"race_status", 1}, {"team_data_array", DynArray{}}};

// While a battle is held the game keeps the team; only a race without a runner is filled.
TEST_F(SocialPractice, AHeldBattleOnlyHasItsEmptyRaceFilled) {
  api.answer("team_trials_index", kBattleHeld);
  queue({DynObject{{"id", 1}, {"kind", "team_autoselect"}, {"args", DynObject{}}}});
  visit();
  EXPECT_THAT(messages().back(),
              testing::MatchesRegex("the team had a race with no runner - set a complete team "
                                    "\\([0-9,]+ points\\)\\. The battle already held still has to "
                                    "be cleared once in the game"));
  EXPECT_EQ(state()["team"]["recovered"], true);
  EXPECT_EQ(game.ledger().count(Deed::TeamChanged), 1u);

  // Now every race has a runner: nothing is sent while the battle lasts.
  api.answer("team_trials_index", kBattleHeld);
  queue({DynObject{{"id", 2}, {"kind", "team_autoselect"}, {"args", DynObject{}}}});
  visit();
  EXPECT_THAT(messages().back(),
              testing::StartsWith("this account is holding a Team Trials battle"));

  plan.team_auto = true;
  clock.advance(86'400);
  api.answer("team_trials_index", kBattleHeld);
  visit();
  EXPECT_THAT(log, testing::Contains("debug Auto-select the Team Trials team: skipped - a Team "
                                     "Trials battle is held on this account."));
  EXPECT_EQ(state()["social_paused"]["team"], social_day_text(clock.now()));
  EXPECT_EQ(game.ledger().count(Deed::TeamChanged), 1u);
}

}  // namespace
}  // namespace velmor::activities
