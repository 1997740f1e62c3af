// The skills that a career sells, and at what price.
#pragma once

#include "practice/state/career_state.h"

namespace velmor::practice {

// Innate or hinted; a gold skill on sale brings its plain form along.
bool is_on_sale(const World& world, const Career& career, const Skill& skill);
int skill_price(const Career& career, const Skill& skill);
// The plain form, which must be learned first; 0 for a skill that needs none.
int prerequisite_of(const Skill& skill);

}  // namespace velmor::practice
