// The simulator's look-ahead teacher scores the options of one decision on shared, keyed dice.
#include <gtest/gtest.h>

#include "fit_gm24/gm24_play.h"
#include "fit_gm24/gm24_sim_teacher.h"
#include "practice/game/game.h"
#include "practice/support/player.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

constexpr u64 kSpeedTraining = 0, kRest = 5;
// A rollout plays the whole career out, whose luck outweighs one turn's training by far: a turn
// wasted at full energy shows only in the mean of a thousand or so.
constexpr u64 kRollouts = 1024;

TEST(Gm24SimTeacher, OptionsMeetTheSameDiceAndTrainingAtFullEnergyBeatsResting) {
  const TempFolder folder;
  const auto model = gm24_practice_model(1, folder.path());
  ManualClock clock;
  practice::Game game(1, clock);
  practice::Player player(game);
  player.start(practice::kGrandMasters);
  engines::GmCareerRecord record;
  const auto start = gm24_turn_sim_state(*model, record, player.send("load_career"));
  ASSERT_TRUE(start);

  const SimOption options[] = {{kSpeedTraining, false}, {kRest, false}, {kSpeedTraining, false}};
  const std::vector<double> scores = sim_option_scores(model->sim, *start, options, kRollouts, 11);
  ASSERT_EQ(scores.size(), 3U);
  EXPECT_EQ(scores[0], scores[2]);
  EXPECT_GT(scores[0], scores[1]);
  EXPECT_GT(scores[1], 0);
  EXPECT_EQ(sim_option_scores(model->sim, *start, options, kRollouts, 11), scores);
}

}  // namespace
}  // namespace velmor::fit
