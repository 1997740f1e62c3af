/*
 * Checks how hints, the trainee's own skill and the count of velocity skills change a trainee's
 * skill state. The tests use a two-skill book of their own, in which hint levels are indexed by
 * pair of group and rarity and learned levels by skill.
 */
#include "engines/simulator/skill_hints.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/skill_book/skill_book.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

SkillBook book() {
  SkillBook b;
  b.group_rarities = {{10, 1}, {10, 2}};
  SkillBookSkill white;
  white.id = 300001;
  white.raises_velocity = true;
  SkillBookSkill own;
  own.id = 100101;
  b.skills = {white, own};
  return b;
}

// The return value is the change that took effect, not the one asked for: 4 + 3 stops at 5 and
// returns 1, and 5 - 9 stops at 0 and returns -5.
TEST(SkillHints, AHintRisesToFiveUnlessItsGroupWasBought) {
  const SkillBook b = book();
  SimSkills skills;
  skills.hint_levels = {4, 0};
  skills.slot_bought = {0, 1};
  EXPECT_EQ(hint_add(skills, b, 10, 1, 3), 1);
  EXPECT_EQ(skills.hint_levels[0], 5);
  EXPECT_EQ(hint_add(skills, b, 10, 2, 1), 0);  // bought
  EXPECT_EQ(hint_add(skills, b, 11, 1, 1), 0);  // not in the book
  EXPECT_EQ(hint_add(skills, b, 10, 1, -9), -5);
}

// The own skill is entry 1. At 255 it still reports success but does not wrap round, and when it
// is not learned the other skill is not levelled in its place.
TEST(SkillHints, TheOwnSkillLevelsUpAndVelocitySkillsAreCounted) {
  const SkillBook b = book();
  SimSkills skills;
  skills.learned = {1, 255};
  EXPECT_TRUE(level_up_first_learned_skill(b, skills));
  EXPECT_EQ(skills.learned[1], 255);
  skills.learned = {1, 0};
  EXPECT_FALSE(level_up_first_learned_skill(b, skills));

  GmWorldModel model;
  model.skill_book = std::make_shared<const SkillBook>(b);
  SimWorld world;
  world.model = std::make_shared<const GmWorldModel>(model);
  SimState state;
  state.skill_state.learned = {1, 1};
  // Condition 7 is what turns the discount on in the recount.
  state.snapshot.chara_effect_ids = {7};
  velocity_skill_recount(world, state);
  EXPECT_EQ(state.skill_bonus_total, 1);
  EXPECT_TRUE(state.skill_state.discount);
  EXPECT_TRUE(state.snapshot.trainings[0].has_gain_list);  // the count changed: trainings redone
}

}  // namespace
}  // namespace velmor::engines
