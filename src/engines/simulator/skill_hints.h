// A skill hint landing in a simulated career: the hint group of a (skill group, rarity) pair
// rises by some levels, up to 5, unless that group was already bought.
#pragma once

#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct SkillBook;

// The levels the group actually rose (or fell, for a negative amount); 0 when the book does not
// number the pair or its group was bought.
i64 skill_hint_add(SimSkills& skills, const SkillBook& book, i64 group_id, i64 rarity, i64 amount);

}  // namespace velmor::engines
