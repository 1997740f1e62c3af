// Between turns under the pal-card rule: a pal card that has met the trainee may open its outings
// with its unlock event, the settled pal cards give their year-end event at turn 24, and without
// the rules nothing of this happens.
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr SimAction kRest{SimActionKind::rest};

SimState pal_deck(i64 turn) {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = turn;
  s.stats = {200, 200, 200, 200, 200};
  s.vital = 50;
  s.max_vital = 100;
  s.motivation = 3;
  s.support_card_ids = {30081, 0, 0, 0, 0, 0};
  s.card_training_slot = {0, 5, 5, 5, 5, 5};
  s.eval_target_ids = {1};
  s.evaluations = {90};
  state.pal_outings_left = {3, 0, 0, 0, 0, 0};
  return state;
}

SimWorld ruled(u32 modelled) {
  SimWorld world;
  world.modelled = modelled;
  return world;
}

int unlocks(const SimWorld& world, u8 stage) {
  int opened = 0;
  for (u64 seed = 1; seed <= 200; ++seed) {
    SimState state = pal_deck(30);
    state.card_stage[0] = stage;
    state.rng_seed = seed;
    sim_step(world, state, kRest, {});
    if (state.card_unlocked[0] == 1) {
      ++opened;
      EXPECT_EQ(state.snapshot.stats[0], 206) << "the unlock event's speed";
    }
  }
  return opened;
}

TEST(BondsAndPals, APalCardThatMetHerMayOpenItsOutings) {
  const SimWorld world = ruled(rule_bit::pal_cards);
  EXPECT_EQ(unlocks(world, 0), 0) << "it has not met her yet";
  const int opened = unlocks(world, 1);
  EXPECT_GT(opened, 30) << "a bond of 90 opens about 0.3125 of the turns";
  EXPECT_LT(opened, 100);
  EXPECT_EQ(unlocks(ruled(0), 1), 0) << "without the rule the residuals carry it";
}

TEST(BondsAndPals, SettledPalCardsGiveTheirYearEndEventAtTurnTwentyFour) {
  const SimWorld world = ruled(rule_bit::pal_cards);
  for (const i64 turn : {23, 24}) {
    SimState state = pal_deck(turn);
    state.pal_outings_left = {0, 0, 0, 0, 0, 0};  // settled: no outing left to open
    sim_step(world, state, kRest, {});
    EXPECT_EQ(state.snapshot.stats[1], turn == 24 ? 207 : 200) << turn;
  }
}

}  // namespace
}  // namespace velmor::engines
