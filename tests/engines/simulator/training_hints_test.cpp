/*
 * Checks which hint groups may still be offered and what a tip partner's hint does to the state.
 * The first test asks hint_still_open and pick_hint_option directly; the second runs a whole
 * training step with a deck card that has a single open option. hint_levels runs parallel to the
 * book's group_rarities and learned to its skills, so both must be sized to match book().
 */
#include "engines/simulator/training_hints.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/sim_step.h"
#include "engines/skill_book/skill_book.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Two hint groups: (10, 1) and (20, 1); skill 0 of group 20 is learned at rarity 1.
SkillBook book() {
  SkillBook b;
  b.group_rarities = {{10, 1}, {20, 1}};
  SkillBookSkill learned;
  learned.id = 200;
  learned.rarity = 1;
  b.skills = {learned};
  b.skills_by_group[20] = {0};
  return b;
}

TEST(TrainingHints, OnlyOpenGroupsAreOffered) {
  const SkillBook b = book();
  SimSkills skills;
  skills.hint_levels = {3, 0};
  skills.learned = {1};
  EXPECT_TRUE(hint_still_open(b, skills, {{10, 1}}));
  EXPECT_FALSE(hint_still_open(b, skills, {{20, 1}}));  // its skill is learned
  // A group the book lacks is never open, and neither is an empty option.
  EXPECT_FALSE(hint_still_open(b, skills, {{99, 1}}));
  EXPECT_FALSE(hint_still_open(b, skills, {}));
  // Level 5 is the limit: the group closes although none of its skills is learned.
  skills.hint_levels = {5, 0};
  EXPECT_FALSE(hint_still_open(b, skills, {{10, 1}}));

  skills.hint_levels = {0, 0};
  DeckCardRow card;
  card.hint_options = {{{10, 1}}, {{20, 1}}};
  // The closed group is left out before the draw, so even 0.99 lands on the open one.
  EXPECT_EQ(pick_hint_option(b, skills, card, false, 0.99), (HintGroup{{10, 1}}));
  card.extra_weight = 1;
  EXPECT_EQ(pick_hint_option(b, skills, card, true, 0.4), (HintGroup{{10, 1}}));  // 0.4 x 2.4 < 1
  // The draw is spread over 2.4 and the open group holds the first 1 of it: 0.5 x 2.4 = 1.2 gives
  // no hint at all.
  EXPECT_FALSE(pick_hint_option(b, skills, card, true, 0.5));  // past the one open group
}

TEST(TrainingHints, ATipPartnerRaisesItsBondAndBringsItsHint) {
  GmWorldModel model;
  model.skill_book = std::make_shared<const SkillBook>(book());
  SimWorld world;
  world.modelled = rule_bit::hints;
  world.model = std::make_shared<const GmWorldModel>(model);
  SimState state;
  state.snapshot.turn = 20;
  state.snapshot.eval_target_ids = {1};
  state.snapshot.evaluations = {30};
  state.snapshot.trainings[0].tip_partner_ids = {1};
  state.skill_state.hint_levels = {0, 0};
  state.skill_state.learned = {0};
  SimDeckTable deck;
  DeckCardRow card;
  card.hint_options = {{{10, 1}}};
  card.hint_level = 1;
  deck.cards = {card};
  state.scenario_tables = std::make_shared<const SimDeckTable>(deck);
  SimStepInput choices;
  choices.training_failure_mode = OutcomeMode::no;
  sim_step(world, state, {SimActionKind::training, 0, 0, 0}, choices);
  EXPECT_EQ(state.snapshot.evaluations[0], 35);
  // One event brings two levels, one more than the card's hint_level of 1, which is why the two
  // counters below differ.
  EXPECT_EQ(state.skill_state.hint_levels, (std::vector<u8>{2, 0}));
  EXPECT_EQ(state.hint_counts[static_cast<std::size_t>(HintCount::tips_events)], 1);
  EXPECT_EQ(state.hint_counts[static_cast<std::size_t>(HintCount::tips_hint_levels)], 2);
}

}  // namespace
}  // namespace velmor::engines
