// The Grand Masters fit repeats itself byte for byte whatever the threads, and writes a pack that
// the engine's own reader takes as a first-generation model that says where it was trained.
#include <gtest/gtest.h>

#include "core/files/files.h"
#include "core/json/json.h"
#include "engines/grand_masters/gm_model.h"
#include "fit_gm/gm_fit_run.h"
#include "fit_policy/fit_pack.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

std::string short_fit(int threads) {
  GmFitRun run = gm_short_fit_run();
  run.threads = threads;
  return gm_fit_run(run, [](std::string_view) {});
}

TEST(GmFit, TheShortScheduleGivesTheSameBytesOnOneThreadAndOnSeveral) {
  const std::string one = short_fit(1);
  EXPECT_EQ(one, short_fit(3));

  const auto model = engines::gm_model_manifest_parse(one);
  ASSERT_TRUE(model) << model.error();
  EXPECT_EQ(model->info.id, "classic-practice-5000");
  EXPECT_EQ(model->info.tool, "fit_gm 1");
  EXPECT_EQ(model->info.trained["game"], "the practice game");
  EXPECT_EQ(model->info.trained["trained_on_live_game"], false);
  EXPECT_EQ(model->info.trained["practice_world_digest"].text(), practice_world_digest(1));
  ASSERT_TRUE(model->info.verdict);
  EXPECT_TRUE((*model->info.verdict)["policy"]["mean_rank_score"].is_number());
}

TEST(GmFit, PlaysEveryMoverToTheCareersEnd) {
  const GmCareerRecord baseline = gm_career_play(1, 77, GmMover::Baseline, nullptr);
  EXPECT_TRUE(baseline.goals_met);
  EXPECT_GT(baseline.turns, 60U);
  // Random play misses a goal early, and the career ends there with a score of its own.
  const GmCareerRecord random = gm_career_play(1, 77, GmMover::Random, nullptr);
  EXPECT_GT(random.rank_score, 0);
  EXPECT_LT(random.rank_score, baseline.rank_score);
}

TEST(CommittedClassicModel, WasFittedToTodaysPracticeWorldAndPlaysThere) {
  const auto model = engines::gm_model_manifest_parse(
      read_file_bytes(source_folder() / "assets/grand_masters/classic.refpack"));
  ASSERT_TRUE(model) << model.error();
  const DynValue& trained = model->info.trained;
  EXPECT_EQ(trained["game"], "the practice game");
  EXPECT_EQ(trained["trained_on_live_game"], false);
  EXPECT_EQ(trained["seed"], static_cast<i64>(kGmDefaultFitSeed));
  const u64 world = static_cast<u64>(trained["practice_world_seed"].as_int().value_or(-1));
  EXPECT_EQ(trained["practice_world_digest"], practice_world_digest(world))
      << "the practice world changed: refit with scripts/fit";
  // On seeds that no fit played it scores with the practice game's own player, on the same dice,
  // and far above random play.
  double policy_total = 0;
  double baseline_total = 0;
  double random_total = 0;
  for (u64 seed = 9001; seed <= 9008; ++seed) {
    policy_total += gm_career_play(world, seed, GmMover::Policy, &model->network).rank_score;
    baseline_total += gm_career_play(world, seed, GmMover::Baseline, nullptr).rank_score;
    random_total += gm_career_play(world, seed, GmMover::Random, nullptr).rank_score;
  }
  EXPECT_GT(policy_total, 0.95 * baseline_total);
  EXPECT_GT(policy_total, 2 * random_total);
}

}  // namespace
}  // namespace velmor::fit
