// The owned cards gathered by character, with the best grade of each aptitude over her outfits: a
// character fits a style, a ground or a distance when any of her outfits does.
#pragma once

#include <functional>
#include <map>

#include "roster/loop_planner/loop_members.h"

namespace velmor::roster {

struct CharaGroup {
  std::vector<std::reference_wrapper<const VozRecord>> records;  // in the input's order
  std::optional<AptitudeGrades> aptitudes;  // when one of her records has them; never below 0
};

// By chara id, ascending. The records must outlive the groups.
std::map<i64, CharaGroup> chara_groups_build(const std::vector<VozRecord>& records);

}  // namespace velmor::roster
