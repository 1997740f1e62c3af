/*
 * Checks what a training pays beyond its plain gains: bonds of cards and partners, and the card
 * bonus on stats and skill points. The step tests start from trainee(), switch on a rule or an
 * effect window, run one speed training that cannot fail, and read the state afterwards.
 * hint_bonus_gains is also tested directly, with bases and caps picked to reach its limits.
 */
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/card_hint_bonus.h"
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

SimAction training(u64 index) { return {SimActionKind::training, 0, index, 0}; }

SimStepInput passes() {
  SimStepInput choices;
  choices.training_failure_mode = OutcomeMode::no;
  return choices;
}

// Deck slots 0 and 1 on the speed training: a pal card 30067 and an ordinary card.
SimState trainee() {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = 20;
  s.vital = 60;
  s.stats = {300, 300, 300, 300, 300};
  s.support_card_ids = {30067, 10001, 0, 0, 0, 0};
  s.card_training_slot = {0, 0, 5, 5, 5, 5};
  // Ids 1 and 2 are deck slots 0 and 1, and 102 and 103 are the scenario partners; evaluations
  // runs parallel to this list.
  s.eval_target_ids = {1, 2, 102, 103};
  s.evaluations = {10, 10, 45, 80};
  return state;
}

TEST(TrainingBonds, ThePalRuleAndTheWindowsSetTheBondGains) {
  SimState plain = trainee();
  sim_step({}, plain, training(0), passes());
  EXPECT_EQ(plain.snapshot.evaluations[0], 17);
  EXPECT_EQ(plain.snapshot.evaluations[1], 17);

  SimWorld pal_rule;
  pal_rule.modelled = rule_bit::pal_cards;
  SimState charmed = trainee();
  // Effect 8 adds 2 to each bond, and under the pal rule the pal card gains 4 where the ordinary
  // card gains 7.
  charmed.snapshot.chara_effect_ids = {8};
  charmed.card_stage[0] = 1;  // the pal card met her earlier: its one-time event is behind it
  sim_step(pal_rule, charmed, training(0), passes());
  // Between turns the rule may add another 5 to either bond.
  for (const auto& [bond, trained] : {std::pair{charmed.snapshot.evaluations[0], 10 + 4 + 2},
                                      std::pair{charmed.snapshot.evaluations[1], 10 + 7 + 2}}) {
    EXPECT_TRUE(bond == trained || bond == trained + 5) << bond << " after " << trained;
  }

  GmWorldModel model;
  model.spirit_effects[411] = {{3, 0, 0, 0, 10}, {1, 0, 0, 0, 10}};
  SimWorld windows;
  windows.model = std::make_shared<const GmWorldModel>(model);
  SimState open = trainee();
  // Turn 20 lies inside the window from 19 to 22, which lifts the bond 4 above the 17 of the plain
  // run.
  open.snapshot.venus_active_effects = {{9041, 411, 19, 22}};
  sim_step(windows, open, training(0), passes());
  EXPECT_EQ(open.snapshot.evaluations[0], 10 + 4 + 7);
}

TEST(TrainingBonds, TheScenarioPartnersOnTheTrainingPay) {
  SimWorld world;
  world.modelled = rule_bit::partner_evaluations;
  SimState state = trainee();
  // Partner slots count from 1, so 1 means the training with index 0.
  state.snapshot.partner_102_slot = 1;
  state.snapshot.partner_103_slot = 1;
  sim_step(world, state, training(0), passes());
  EXPECT_EQ(state.snapshot.evaluations[2], 45 + 2 + 5);
  EXPECT_EQ(state.skill_points_earned, 3);  // 2, and 1 for a bond of 40 or more
  EXPECT_EQ(state.snapshot.evaluations[3], 80 + 2 + 7);
  EXPECT_EQ(state.snapshot.stats[0], 300 + 4);  // 2, and 2 for a bond of 70 or more
}

TEST(CardHintBonus, RowsGateEachStatAndCountTwiceWithoutHints) {
  const std::array<i64, 5> base{100, 1199, 100, 100, 100};
  const std::array<i64, 5> caps{1200, 2000, 1200, 1200, 105};
  const HintBonusRow hints{{10, 10, 10, 10, 10, 10}, true};
  // At 1199 a gain of 10 pays only 5, and the last stat stops at its cap, 100 + 5 = 105. The sixth
  // entry gets 20 on top of its 10.
  EXPECT_EQ(hint_bonus_gains({hints}, {}, base, caps), (std::array<i64, 6>{10, 5, 10, 10, 5, 30}));
  // Without hints the row counts twice: 4 becomes 8, and 3 becomes 6, which pays 3 at 1199. The
  // extra 5 on the first stat is lost because the row has 0 there.
  const HintBonusRow plain{{0, 3, 0, 0, 0, 4}, false};
  EXPECT_EQ(hint_bonus_gains({plain}, {5, 0, 0, 0, 0, 9}, base, caps),
            (std::array<i64, 6>{0, 2 + 1, 0, 0, 0, 8 + 20 + 9}));
  // With no row, the extras alone pay nothing.
  EXPECT_EQ(hint_bonus_gains({}, {5, 5, 5, 5, 5, 5}, base, caps), (std::array<i64, 6>{}));
}

TEST(CardHintBonus, TheWindow411PaysTheStatCards) {
  SimWorld world;
  world.modelled = rule_bit::training_card_bonus;
  SimCardTable cards;
  // The table is indexed by card id, so it has to reach past 30067, whose 0 means no row.
  cards.row_of_card.assign(40000, 0);
  cards.row_of_card[10001] = 1;
  cards.card_types = {0, 2};
  SimState state = trainee();
  state.support_tables = std::make_shared<const SimCardTable>(cards);
  state.snapshot.venus_active_effects = {{9041, 411, 19, 22}};
  sim_step(world, state, training(0), passes());
  EXPECT_EQ(state.skill_points_earned, 20);  // one stat card: 30067 has no row
}

}  // namespace
}  // namespace velmor::engines
