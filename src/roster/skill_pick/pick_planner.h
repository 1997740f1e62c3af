// The second half of the skill pick: again and again, the purchase that adds the most rank points
// per skill point. The skills of a group replace each other, so an upgrade only adds its
// difference.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "roster/skill_pick/pick_candidates.h"

namespace velmor::roster {

// The white skill to settle for when its gold one is not to be had.
struct PickAlternative {
  std::string name;
  double points_per_sp = 0;
};

struct SkillPick {
  SkillCandidate candidate{};
  // With the skills that it brings, which are its missing prerequisites.
  i64 gain = 0;
  i64 sp_cost = 0;
  std::vector<std::string> brings{};
  // The best skill of its group that was picked before.
  std::optional<std::string> upgrade_from{};
  std::optional<PickAlternative> alternative{};
  bool only_from_events = false;

  double points_per_sp() const;
  // "gold", "upgrade" or "new".
  std::string_view kind() const;
  // One line for the dashboard.
  std::string reason() const;
};

struct SkillPickPlan {
  std::vector<SkillPick> picks;  // In buying order.
  size_t eligible_count = 0;
};

SkillPickPlan skill_picks_for_rank(const SkillData& skills, const SkillPickInput& input);

}  // namespace velmor::roster
