// A skill whose purchase opens an evolution to the trainee, so that its evolved (pink) form can
// appear at the career's end; and the order in which such skills deserve the points.
#pragma once

#include <vector>

#include "roster/skills/skill_entry.h"

namespace velmor::roster {

struct PinkCandidate {
  SkillEntry entry;
  i64 evolved_skill_id = 0;
  i64 gain = 0;                 // in grade points, at least 1
  bool conditions_met = false;  // false while some condition's progress cannot be told
  i64 cost = 0;                 // in skill points
};

// Those whose conditions are met first, then the greater gain, the lower cost and the lower
// evolved id. Stable.
void sort_pink_candidates(std::vector<PinkCandidate>& candidates);

}  // namespace velmor::roster
