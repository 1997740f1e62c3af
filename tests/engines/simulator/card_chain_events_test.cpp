// The deck cards' own events after a training: a pal card's one-time meeting, card 30067's bonus
// level and card 30137's chain with its forced choice.
#include "engines/simulator/card_chain_events.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Cards whose card_training_slot equals this index take part in the training under test.
constexpr std::size_t kSpeedTraining = 0;

// The first two cards stand at training 0 and the others at none, since 5 is past the last
// training. The fixed seed makes the draws the same on every run.
SimState deck_state(std::array<i64, kDeckSlots> cards) {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = 30;
  s.stats = {200, 200, 200, 200, 200};
  s.vital = 50;
  s.max_vital = 100;
  s.support_card_ids = cards;
  s.card_training_slot = {0, 0, 5, 5, 5, 5};
  s.eval_target_ids = {1, 2};
  s.evaluations = {60, 60};
  state.rng_seed = 5;
  return state;
}

// The bonus levels come back through references, one for the chain and one for each deck position.
// A Slots object used for several runs keeps what an earlier run set, so a test that looks at the
// levels needs a fresh one.
struct Slots {
  BonusLevelSlot chain;
  std::array<BonusLevelSlot, kDeckSlots> positions{};
};

CardChainResult run(SimState& state, const CardEventContext& context, Slots& slots,
                    bool activated = false) {
  return card_chain_events(state, kSpeedTraining, context, activated, slots.chain, slots.positions);
}

// The meeting raises two stats by 6 and the bond from 60 to 65, and moves the stage from 0 to 1.
// That stage is what stops the second run from paying again, so the state has to be carried over
// between the runs.
TEST(CardChainEvents, APalCardMeetsTheTraineeOnceAtTheTrainedTraining) {
  SimState state = deck_state({30081, 10001, 0, 0, 0, 0});
  const CardEventContext context{.one_time_on = true};
  Slots slots;
  run(state, context, slots);
  EXPECT_EQ(state.card_stage[0], 1);
  EXPECT_EQ(state.card_stage[1], 0) << "not a pal card";
  EXPECT_EQ(state.snapshot.stats[0], 206);
  EXPECT_EQ(state.snapshot.stats[2], 206);
  EXPECT_EQ(state.snapshot.evaluations[0], 65);

  run(state, context, slots);
  EXPECT_EQ(state.snapshot.stats[0], 206) << "the meeting happens once";

  SimState off = deck_state({30081, 0, 0, 0, 0, 0});
  run(off, {}, slots);
  EXPECT_EQ(off.card_stage[0], 0) << "without the rule nothing happens";
}

// The pick is forced through step_options and chain_always removes the chance, so the outcome does
// not hang on the seed. 0x0101 has high byte 1, the second option, and raises stat 0 from 200 to
// 204; 0x0201 has high byte 2 and raises stat 1.
TEST(CardChainEvents, CardThirty137sChainTakesTheForcedOption) {
  struct Row {
    const char* why;
    u16 pick;  // low byte 1 = use, high byte the option index
    std::size_t stat;
  };
  for (const Row& r : {Row{"the second option", 0x0101, 0}, Row{"the third option", 0x0201, 1}}) {
    SimState state = deck_state({30137, 0, 0, 0, 0, 0});
    state.step_options[0] = r.pick;
    const CardEventContext context{
        .started = {1, 0, 0, 0, 0, 0}, .chain_on = true, .chain_always = true};
    Slots slots;
    const CardChainResult result = run(state, context, slots);
    EXPECT_EQ(state.snapshot.stats[r.stat], 204) << r.why;
    EXPECT_EQ(state.snapshot.skill_point, 4) << r.why;
    EXPECT_FALSE(slots.chain.set) << r.why;
    EXPECT_TRUE(result.flag) << r.why;
    // The code packs the option index in steps of eight, counted from 1: codes 9 to 16 stand for
    // option 1 and 17 to 24 for option 2.
    EXPECT_EQ((result.code - 1) / 8, r.stat + 1) << r.why;
    ASSERT_EQ(state.step_events.size(), 1U) << r.why;
    EXPECT_EQ(state.step_events[0].context.story_id, kChainStory);
  }
}

// The first deck lacks card 30137. The second holds it at position 2, where started is 0, although
// positions 0 and 1 have started; the flag must be read at the card's own position.
TEST(CardChainEvents, NoChainWithoutItsCardOrBeforeItsFirstMeeting) {
  const CardEventContext context{
      .started = {1, 1, 0, 0, 0, 0}, .chain_on = true, .chain_always = true};
  for (const auto& cards : {std::array<i64, kDeckSlots>{10001, 0, 0, 0, 0, 0},
                            std::array<i64, kDeckSlots>{0, 0, 30137, 0, 0, 0}}) {
    SimState state = deck_state(cards);
    Slots slots;
    EXPECT_FALSE(run(state, context, slots).flag);
    EXPECT_EQ(state.snapshot.stats, (std::array<i64, 5>{200, 200, 200, 200, 200}));
    EXPECT_TRUE(state.step_events.empty());
  }
}

// Stage 1 marks the meeting as done, so the only thing that changes between the two runs of a seed
// is the bond.
TEST(CardChainEvents, CardThirty067sBonusLevelNeedsABondOfFifty) {
  CardEventContext context{
      .bond = {45, 0, 0, 0, 0, 0}, .started = {1, 0, 0, 0, 0, 0}, .one_time_on = true};
  int levels = 0;
  for (u64 seed = 1; seed <= 40; ++seed) {
    SimState state = deck_state({30067, 0, 0, 0, 0, 0});
    state.card_stage[0] = 1;
    state.rng_seed = seed;
    Slots low;
    run(state, context, low, true);
    EXPECT_FALSE(low.positions[0].set) << "bond 45 never gives a bonus level";
    context.bond[0] = 90;
    // A separate object keeps the result of the low run out of this one.
    Slots high;
    run(state, context, high, true);
    if (high.positions[0].set) {
      ++levels;
      EXPECT_GE(high.positions[0].level, 2);
      EXPECT_LE(high.positions[0].level, 5);
    }
    // The context is shared by all seeds, so the bond must go back to 45 or the next low run would
    // start at 90.
    context.bond[0] = 45;
  }
  // 0.698 x 0.989 is about 0.69, or some 28 of 40 seeds, so the bound of 10 leaves a wide margin.
  EXPECT_GT(levels, 10) << "about 0.698 x 0.989 of the turns";
}

}  // namespace
}  // namespace velmor::engines
