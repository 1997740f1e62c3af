// How a proposed pair of parents measures up: the family tree of the career they would start,
// how many of the family's spark lists carry each target skill, and which member of the family
// matches the trainee worst.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "roster/loop_planner/career_affinity.h"

namespace velmor::roster {

// How many of each parent's three spark lists (her own, her parents') hold a target.
struct SkillSides {
  u64 side_1 = 0;
  u64 side_2 = 0;
};

CareerTree next_career_tree(i64 trainee_chara, const LineageRecord& a, const LineageRecord& b);
std::vector<SkillSides> target_spark_sides(const std::vector<std::string>& targets,
                                           const LineageRecord& a, const LineageRecord& b);

struct Saturation {
  DynArray rows;
  std::string focus;
};

Saturation saturation_rows(const std::vector<std::string>& targets,
                           const std::vector<SkillSides>& sides);
// All targets counted together: no row is the focus.
Saturation skills_all_saturation(const std::vector<std::string>& targets,
                                 const std::vector<SkillSides>& sides);
std::string saturation_focus_line(const std::vector<std::string>& labels,
                                  const std::vector<SkillSides>& sides);

struct WeakestLink {
  u64 position = 0;  // a TreeSlot
  i64 points = 0;
};
std::optional<WeakestLink> weakest_link(const CareerTree& tree, const RelationTables& tables);

}  // namespace velmor::roster
