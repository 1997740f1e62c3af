// The "weighted" ranking mode: the skills that no learn list names are ordered by how well they
// fit the trainee.
#pragma once

#include <string>
#include <vector>

#include "roster/skills/learn_lists.h"

namespace velmor::roster {

bool skill_ranking_is_weighted(const DynValue& preset);

// Ranks from 500 (best) to 998. Empty when the mode is off, and, with a warning, when the policy
// cannot be used.
LearnLists skill_rank_weighted(const std::vector<std::string>& names,
                               const DynObject& trainee_profiles, const DynValue& preset,
                               const DynValue& chara_info);

}  // namespace velmor::roster
