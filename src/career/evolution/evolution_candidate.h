// A skill evolution that is still open to the trainee, and how far she has come towards it.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace velmor::career {

struct ConditionProgress {
  i64 condition_id = 0;
  std::string type;
  std::string label;
  i64 current = 0;
  i64 total = 0;
  double chance = 0;  // of being met before the career ends
  bool met = false;
};

// Any one condition of a group will do; an evolution needs every group.
struct ConditionGroup {
  std::vector<ConditionProgress> conditions;

  bool met() const;
  double chance() const;
};

struct EvolutionCandidate {
  i64 evolved_skill_id = 0;
  i64 base_skill_id = 0;
  std::string name;
  i64 rank = 0;  // the talent level that it needs
  i64 gain = 0;  // in grade points
  bool base_owned = false;
  std::vector<ConditionGroup> groups;

  bool ready() const;
  double chance() const;
  double expected_gain() const;
  // Worth something, and either ready or likely enough to work towards.
  bool within_reach() const;
};

// "<name>: Speed 540/600 · Fans ✓", with the most promising condition of each group.
std::string evolution_progress_line(const EvolutionCandidate& candidate);

}  // namespace velmor::career
