/*
 * Checks where hint marks appear on the trainings when a new turn is laid out. The state holds one
 * card that gives hints and is all but certain to stand on speed, and sim_step rests once to have
 * the next turn's partners drawn. One test measures the chance over many random streams, the other
 * opens the window that makes the hint certain.
 */
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/sim_step.h"
#include "engines/skill_book/skill_book.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

SimWorld hint_world(u32 bits, i64 wisdom_bonus = 0) {
  GmWorldModel model;
  model.skill_book = std::make_shared<const SkillBook>();
  // The key matches the level 2 that trainee() gives the second goddess, so her passive group 77
  // applies and wisdom_bonus raises the hint chance.
  model.crystal_groups[{9041, 2}] = {77, 0, 0};
  model.spirit_effects[77] = {{0, wisdom_bonus, 0, 0, 3}};
  SimWorld world;
  world.modelled = bits;
  world.model = std::make_shared<const GmWorldModel>(std::move(model));
  return world;
}

// Slot 0 gives hints (with a large hint bonus), slot 1 does not.
SimState trainee() {
  SimState state;
  state.snapshot.turn = 20;
  state.snapshot.venus_levels = {0, 2, 0};
  SimDeckTable deck;
  DeckCardRow giver;
  giver.hint_giving = 1;
  giver.hint_bonus_percent = 100;
  deck.cards = {giver, DeckCardRow{}};
  state.scenario_tables = std::make_shared<const SimDeckTable>(deck);
  // Partner 9 is a leftover mark: it stays when the hints rule is off and must be gone once the
  // rule redraws the marks.
  state.snapshot.trainings[2].tip_partner_ids = {9};
  state.snapshot.support_card_ids = {10001, 0, 0, 0, 0, 0};
  SimCardTable cards;  // the card always stands on the speed training
  cards.row_of_card = {0, 1};
  cards.card_types = {0, 0};
  cards.specialty_rates = {0, 1e9};
  state.support_tables = std::make_shared<const SimCardTable>(cards);
  return state;
}

TEST(HintAppearances, EachHintGivingCardByItsChance) {
  SimState plain = trainee();
  sim_step({}, plain, {SimActionKind::rest}, {});
  EXPECT_EQ(plain.snapshot.trainings[2].tip_partner_ids, (std::vector<i64>{9}));  // untouched

  i64 hints = 0;
  const SimWorld world = hint_world(rule_bit::hints, 100);
  // Each stream is a separate draw of the same state, so the mean below estimates the chance.
  for (u32 stream = 0; stream < 1000; ++stream) {
    SimState state = trainee();
    state.rng_stream = stream;
    sim_step(world, state, {SimActionKind::rest}, {});
    i64 tips = 0;
    for (const SimTraining& t : state.snapshot.trainings) {
      for (const i64 p : t.tip_partner_ids) {
        // The partner id is the card's position plus one, so only the card in slot 0 can show up.
        EXPECT_EQ(p, 1);
        ++tips;
      }
    }
    hints += tips;
    // The first count records the card's one chance per step and the second the hints that came of
    // it.
    EXPECT_EQ(state.hint_counts[0], 1);
    EXPECT_EQ(state.hint_counts[1], tips);
  }
  // The expected rate is 0.2836, and the tolerance leaves room for the scatter of 1000 draws.
  EXPECT_NEAR(hints / 1000.0, 2 * 0.0709 * 2, 0.04);  // its bonus and the goddess's double it each
}

TEST(HintAppearances, TheWindow411SeatsEveryHintGivingCard) {
  SimState state = trainee();
  // The window reaches to turn 25, so it still covers the turn the rest leads into.
  state.snapshot.venus_active_effects = {{9041, 411, 20, 25}};
  sim_step(hint_world(rule_bit::hints), state, {SimActionKind::rest}, {});
  std::vector<i64> tips;
  for (const SimTraining& t : state.snapshot.trainings) {
    tips.insert(tips.end(), t.tip_partner_ids.begin(), t.tip_partner_ids.end());
  }
  EXPECT_EQ(tips, (std::vector<i64>{1}));
  EXPECT_EQ(state.hint_counts[0], 0);  // not counted while the window is open
}

}  // namespace
}  // namespace velmor::engines
