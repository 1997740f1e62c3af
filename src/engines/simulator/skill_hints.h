// The skill side of a simulated career: a hint landing (the hint group of a (skill group, rarity)
// pair rises up to level 5 unless it was bought), the trainee's own skill levelling up, and the
// count of velocity skills that the trainings' bonus follows.
#pragma once

#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct SkillBook;

// The levels the group actually rose (or fell, for a negative amount); 0 when the book does not
// number the pair or its group was bought.
i64 hint_add(SimSkills& skills, const SkillBook& book, i64 group_id, i64 rarity, i64 amount);

// One level more for the first learned skill of the trainee's own (ids up to 199999); false when
// she has none learned. 255 stays 255.
bool level_up_first_learned_skill(const SkillBook& book, SimSkills& skills);

struct SimWorld;
// Counts the learned velocity skills again, sets the discount by condition 7, and works the
// trainings out again when the count changed.
void velocity_skill_recount(const SimWorld& world, SimState& state);

}  // namespace velmor::engines
