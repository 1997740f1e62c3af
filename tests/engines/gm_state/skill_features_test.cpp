/*
 * Checks what gm_skill_features reports about spending skill points: which plans and options are
 * open, what they cost, and whether a review is due. Each test pairs a world from world_with_book
 * with a state from trainee_at and hands both over with a GmFeatureCache of its own. That cache
 * carries results from one call to the next within a test, so the order of the calls decides what
 * the hit and miss counters read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engines/gm_state/feature_cache.h"
#include "engines/gm_state/skill_features.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/skill_book_fixture.h"

namespace velmor::engines {
namespace {

namespace fx = skill_fixture;

// The book goes into the model before the model is shared with the world; with book false,
// skill_book keeps its default, which is the case without anything to buy.
SimWorld world_with_book(bool book) {
  auto model = std::make_shared<GmWorldModel>();
  if (book) model->skill_book = std::make_shared<const SkillBook>(fx::book());
  SimWorld world;
  world.model = model;
  return world;
}

// Calls differ only in turn and points, so a change in the features can be put down to one of the
// two. The level 2 hint at index 0 is what the tests see again as {0, 2} in hint_levels and as a
// hint_total of 2.
SimState trainee_at(i64 turn, i64 skill_points) {
  SimState state;
  state.snapshot.turn = turn;
  state.snapshot.skill_point = skill_points;
  state.snapshot.stats = {400, 300, 300, 250, 250};
  state.skill_state = fx::fresh();
  state.skill_state.hint_levels[0] = 2;
  state.skill_state.learned[0] = 1;  // her own skill
  return state;
}

TEST(GmSkillFeatures, WithoutASkillBookOnlyThePointsAndTheTurnFlagsAreSet) {
  const SimWorld world = world_with_book(false);
  GmFeatureCache cache;
  const GmSkillFeatures f = gm_skill_features(world, trainee_at(25, 300), std::nullopt, cache);
  EXPECT_EQ(f.skill_points, 300);
  EXPECT_FALSE(f.plan_top || f.plan_ratio || f.plan_bundle);
  // Slot 0 stays open even when there is nothing to buy.
  EXPECT_EQ(f.option_open, (std::array<u8, 4>{1, 0, 0, 0}));
  EXPECT_TRUE(f.owned_skill_ids.empty());
  EXPECT_EQ(f.review_turn, 1);
  EXPECT_EQ(gm_skill_features(world, trainee_at(24, 300), std::nullopt, cache).race_turn, 1);
}

TEST(GmSkillFeatures, ReadsWhatTheSkillPointsCanBuy) {
  const SimWorld world = world_with_book(true);
  GmFeatureCache cache;
  const GmSkillFeatures f = gm_skill_features(world, trainee_at(30, 250), std::nullopt, cache);
  EXPECT_EQ(f.owned_skill_ids, (std::vector<i64>{fx::kOwn}));
  EXPECT_EQ(f.hint_levels, (std::vector<std::pair<i64, u8>>{{0, 2}}));
  EXPECT_GT(f.offer_count, 0);
  EXPECT_GT(f.cheapest_cost, 0);
  EXPECT_LE(f.affordable_count, f.offer_count);
  EXPECT_GE(f.value_bound, f.bundle_value);  // the fractional bound is never below a real buy
  EXPECT_LE(f.bundle_cost, 250);
  EXPECT_EQ(f.unique_level, 1);
  EXPECT_EQ(f.ready_evolutions, 0);  // no evolution rows
  EXPECT_EQ(f.evolution_readiness, 0);
  EXPECT_GT(f.rating, 0);
  EXPECT_EQ(f.option_open[1], f.plan_top ? 1 : 0);

  // Points below zero count as nothing to spend, so the bound and the bundle value come out as 0,
  // not negative.
  const GmSkillFeatures broke = gm_skill_features(world, trainee_at(30, -5), std::nullopt, cache);
  EXPECT_EQ(broke.value_bound, 0);
  EXPECT_EQ(broke.bundle_value, 0);
  EXPECT_EQ(broke.affordable_count, 0);
}

// The turn is no part of what makes a cached result match, so turn 31 hits the entry of turn 30,
// yet review_turn must still follow the turn of the call. A single point more, 251 for 250, misses
// again.
TEST(GmSkillFeatures, StatesThatDifferOnlyInTheTurnShareOneResult) {
  const SimWorld world = world_with_book(true);
  GmFeatureCache cache;
  const GmSkillFeatures a = gm_skill_features(world, trainee_at(30, 250), std::nullopt, cache);
  const GmSkillFeatures b = gm_skill_features(world, trainee_at(31, 250), std::nullopt, cache);
  EXPECT_EQ(cache.counters.skill_misses, 1U);
  EXPECT_EQ(cache.counters.skill_hits, 1U);
  EXPECT_EQ(a.value_bound, b.value_bound);
  EXPECT_EQ(a.review_turn, 0);
  EXPECT_EQ(b.review_turn, 1);
  (void)gm_skill_features(world, trainee_at(31, 251), std::nullopt, cache);
  EXPECT_EQ(cache.counters.skill_misses, 2U);
}

TEST(GmSkillFeatures, SixtyMorePointsThanAtTheLastReviewIsAChange) {
  const SimWorld world = world_with_book(true);
  SimState state = trainee_at(30, 260);
  // The hint total and the fingerprint agree with the state, which leaves the points as the only
  // difference: 260 - 200 = 60 is a change, 259 - 200 = 59 is not.
  const SkillPointSummary summary{.hint_total = 2,
                                  .owned_fingerprint = owned_skill_fingerprint(state.skill_state),
                                  .skill_points = 200,
                                  .recorded = 1};
  GmFeatureCache cache;
  EXPECT_EQ(gm_skill_features(world, state, summary, cache).skills_changed, 1);
  state.snapshot.skill_point = 259;
  EXPECT_EQ(gm_skill_features(world, state, summary, cache).skills_changed, 0);
  SkillPointSummary never = summary;
  // Without a recorded review the same 59 points count as a change. A review is then due only if
  // at least one of the three plans is set.
  never.recorded = 0;
  const GmSkillFeatures first = gm_skill_features(world, state, never, cache);
  EXPECT_EQ(first.skills_changed, 1);
  EXPECT_EQ(first.review_due, first.plan_top || first.plan_ratio || first.plan_bundle ? 1 : 0);
}

TEST(GmSkillFeatures, AFinishedCareerOffersNoPurchase) {
  const SimWorld world = world_with_book(true);
  SimState state = trainee_at(30, 900);
  // Being finished outweighs the 900 points: only slot 0 stays open.
  state.finished = 1;
  GmFeatureCache cache;
  const GmSkillFeatures f = gm_skill_features(world, state, SkillPointSummary{}, cache);
  EXPECT_EQ(f.option_open, (std::array<u8, 4>{1, 0, 0, 0}));
  EXPECT_EQ(f.review_due, 0);
}

}  // namespace
}  // namespace velmor::engines
