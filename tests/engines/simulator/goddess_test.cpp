/*
 * Follows a goddess's wisdom from the spirit that names her to its effects on a turn and on the
 * training board. Activation reads the wisdom slot, raises her level, opens an effect window and
 * returns a changed snapshot, which sim_step applies before the action. Her level then selects the
 * passive effects behind the event and training bonuses. Small hand-built tables keep each
 * expected number traceable.
 */
#include "engines/simulator/goddess_effects.h"
#include "engines/simulator/sim_step.h"
#include "engines/simulator/training_board.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Goddess 9041: level 1 opens group 411 for three turns and restores 30 vital and a mood;
// level 2 opens it for one turn. Her passive groups give an event and a training bonus.
GmWorldModel goddess_tables() {
  GmWorldModel t;
  // The key is goddess and level; the value is her passive group, the group her window opens and
  // its length in turns.
  t.crystal_groups = {
      {{9041, 1}, {900, 411, 3}}, {{9041, 2}, {901, 411, 1}}, {{9040, 1}, {902, 401, 2}}};
  // The second number of an effect is its amount, and the last decides where it counts: 13 on
  // activation, 8 for events, 2 for the training bonus.
  t.spirit_effects = {{411, {{10, 30, 0, 0, 13}, {20, 1, 0, 0, 13}, {10, 99, 0, 0, 5}}},
                      {900, {{0, 5, 0, 0, 8}, {0, 2, 0, 0, 8}}},
                      {901, {{0, 9, 0, 0, 8}}},
                      {902, {{0, 100, 0, 0, 2}}},
                      {50, {{1, 4, 0, 0, 1}, {30, 6, 0, 0, 1}, {9, 100, 0, 0, 1}}}};
  return t;
}

SimWorld world_of(GmWorldModel model) {
  SimWorld world;
  world.model = std::make_shared<const GmWorldModel>(std::move(model));
  return world;
}

SimState wisdom_state(i64 spirit) {
  SimState state;
  state.snapshot.turn = 30;
  state.snapshot.vital = 80;
  state.snapshot.max_vital = 100;
  state.snapshot.motivation = 5;
  state.snapshot.spirit_ids[kWisdomSlot] = spirit;
  return state;
}

TEST(GoddessWisdom, OnlyAGoddesssSpiritBringsHer) {
  // Ids run in blocks of eight whose first and last belong to nobody, so the edges of each block
  // are tried along with ids past the end.
  for (i64 id : {0, 7, 8, 15, 16, 23, 24, 25, 9043}) EXPECT_FALSE(goddess_of_spirit(id)) << id;
  // Goddess 0 is a value in its own right and must not be confused with the empty result above.
  EXPECT_EQ(goddess_of_spirit(1), 0u);
  EXPECT_EQ(goddess_of_spirit(14), 1u);
  EXPECT_EQ(goddess_of_spirit(22), 2u);
  EXPECT_EQ(goddess_of_spirit(9042), 2u);
}

TEST(GoddessWisdom, RaisesHerLevelOpensHerWindowAndRestores) {
  const GmWorldModel tables = goddess_tables();
  const SimState state = wisdom_state(12);  // goddess 1, chara 9041
  const auto next = goddess_wisdom_activate(tables, state);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->venus_levels, (std::array<i64, 3>{0, 1, 0}));
  // 80 + 30 would be 110. The mood is already 5 and does not rise either.
  EXPECT_EQ(next->vital, 100);  // capped at the most
  EXPECT_EQ(next->motivation, 5);
  ASSERT_EQ(next->venus_active_effects.size(), 1u);
  // Three turns from turn 30 include the first, so the last is 30 + 3 - 1 = 32.
  EXPECT_EQ(next->venus_active_effects[0], (VenusActiveEffect{9041, 411, 30, 32}));
  EXPECT_EQ(state.snapshot.venus_levels[1], 0);  // the state itself is untouched

  SimState again = state;
  again.snapshot = *next;
  EXPECT_FALSE(goddess_wisdom_activate(tables, again));  // her window holds the turn
  // Turn 33 is the first one past the window. The level goes from 1 to 2, whose window lasts one
  // turn, so it starts and ends on 33.
  again.snapshot.turn = 33;
  const auto second = goddess_wisdom_activate(tables, again);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->venus_active_effects.back(), (VenusActiveEffect{9041, 411, 33, 33}));

  SimState top = state;
  top.snapshot.venus_levels = {0, 5, 0};
  // Level 5 is the top. The tables have no row for it, and the activation still succeeds.
  EXPECT_EQ(goddess_wisdom_activate(tables, top)->venus_levels[1], 5);

  // With no tables at all the wisdom still works: it opens a window of group 0 for a single turn.
  const auto bare = goddess_wisdom_activate(GmWorldModel{}, wisdom_state(9040));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->venus_active_effects[0], (VenusActiveEffect{9040, 0, 30, 30}));
  EXPECT_FALSE(goddess_wisdom_activate(tables, wisdom_state(16)));
}

TEST(GoddessWisdom, ANegativeVitalEffectHasNoFloor) {
  GmWorldModel tables;
  tables.crystal_groups = {{{9040, 1}, {0, 7, 1}}};
  tables.spirit_effects = {{7, {{10, -90, 0, 0, 13}}}};
  // 80 - 90 goes through as -10; only the upper end is capped.
  EXPECT_EQ(goddess_wisdom_activate(tables, wisdom_state(2))->vital, -10);
}

TEST(GoddessWisdom, EventBonusSumsHerLevelsPassiveEffects) {
  const GmWorldModel tables = goddess_tables();
  SimState state = wisdom_state(0);
  EXPECT_EQ(goddess_event_bonus(tables, state), 0);
  state.snapshot.venus_levels = {0, 1, 0};
  // Both effects of group 900 count: 5 + 2.
  EXPECT_EQ(goddess_event_bonus(tables, state), 7);
  state.snapshot.venus_levels = {4, 2, 3};
  // Level 2 reads its own group alone, so the result is 9 and not 7 + 9. The other two goddesses
  // have no rows at these levels and add nothing.
  EXPECT_EQ(goddess_event_bonus(tables, state), 9);
}

TEST(GoddessWisdom, TheStepUsesItBeforeTheActionAndWorksTheBoardOut) {
  const SimWorld world = world_of(goddess_tables());
  SimState state = wisdom_state(12);
  state.snapshot.vital = 50;
  state.support_tables = std::make_shared<const SimCardTable>();
  SimStepInput choices;
  choices.training_failure_mode = OutcomeMode::no;
  // The final 1 asks for the wisdom to be used with training 2.
  sim_step(world, state, {SimActionKind::training, 0, 2, 1}, choices);
  EXPECT_EQ(state.snapshot.venus_levels[1], 1);
  EXPECT_EQ(state.action_counts[static_cast<std::size_t>(ActionCount::goddess_uses)], 1);
  EXPECT_TRUE(state.snapshot.venus_commands_present);
  EXPECT_TRUE(state.snapshot.trainings[2].has_gain_list);
  EXPECT_EQ(state.last_event, 8);  // a training with the wisdom used

  // The same request is made while another goddess's window covers turn 30. The wisdom is then
  // left unused and the step goes on as an ordinary training.
  SimState plain = wisdom_state(12);
  plain.snapshot.venus_active_effects = {{9040, 401, 29, 31}};  // a window already open
  sim_step(world, plain, {SimActionKind::training, 0, 2, 1}, choices);
  EXPECT_EQ(plain.snapshot.venus_levels[1], 0);
  EXPECT_EQ(plain.last_event, 0);
}

TEST(TrainingBoard, CardsAddTheirVelocitySkillBonusToTheirTraining) {
  SimSnapshot s;
  s.card_training_slot = {0, 0, 3, 5, 1, 5};
  SimDeckTable deck;
  // A row is a factor and the most it multiplies. At 25 the first two cards give 3 x 10 + 2 x 25 =
  // 80 to speed and the fifth 1 x 25 to stamina. The fourth stands nowhere (slot 5), so its row is
  // ignored.
  deck.skill_bonus = {{3, 10}, {2, 40}, {0, 10}, {5, 5}, {1, 100}};
  EXPECT_EQ(support_skill_bonus(s, &deck, 0), (std::array<double, 5>{}));
  EXPECT_EQ(support_skill_bonus(s, &deck, 25), (std::array<double, 5>{80, 25, 0, 0, 0}));
  // A negative amount gives no bonus instead of lowering the training.
  EXPECT_EQ(support_skill_bonus(s, &deck, -3), (std::array<double, 5>{}));
}

TEST(TrainingBoard, GoddessBonusIsSoftenedPastTwelveHundredAndCapped) {
  GmWorldModel model = goddess_tables();
  model.training.base_stats.assign(55 * 5, 1);
  const SimWorld world = world_of(std::move(model));
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.venus_levels = {1, 0, 0};         // +100 per cent on trainings
  s.spirit_effect_group_ids[3] = 50;  // +4 speed, +6 skill points
  s.stats = {1195, 1208, 300, 300, 300};
  s.max_stats = {2000, 2000, 2000, 2000, 2000};
  s.vital = 10;
  s.max_vital = 100;

  BoardGains gains{};
  gains[0].gains = {3, 2, 0, 0, 0, 4, -20};
  // The bonus is worked out from these base gains, while the gains above decide where the stat
  // stands first. Speed: 2 x (0 + 4) - 0 = 8 raw on 1195 + 3 = 1198; 2 reach 1200 and the other 6
  // are halved, giving 5.
  gains[0].base_gains = {0, 3, 2, 0, 0};
  const auto bonus = training_bonus_gains(world, state, gains);
  EXPECT_EQ(bonus[0][0], 5);  // 8 raw: 1198 + 8 crosses 1200 by 6
  EXPECT_EQ(bonus[0][1], 1);  // 3 raw above 1199: halved
  EXPECT_EQ(bonus[0][2], 0);  // no gain and a base of 2: no bonus
  EXPECT_EQ(bonus[0][3], 0);
  EXPECT_EQ(bonus[0][5], 16);  // 2 x (4 + 6) - 4
  EXPECT_EQ(bonus[0][6], 0);   // no energy saving among her effects

  s.max_stats[0] = 1200;
  // From 1198 only 2 points of room are left under the cap.
  EXPECT_EQ(training_bonus_gains(world, state, gains)[0][0], 2);
  state.snapshot.venus_levels = {0, 0, 0};
  state.snapshot.spirit_effect_group_ids[3] = 0;
  EXPECT_EQ(training_bonus_gains(world, state, gains)[0], (BonusGains{}));
}

}  // namespace
}  // namespace velmor::engines
