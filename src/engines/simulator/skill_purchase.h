// A skill purchase between simulated steps: the skill points are paid, the skills learned, and
// the trainings worked out again when the count of velocity skills changed.
#pragma once

#include <span>
#include <vector>

#include "engines/simulator/skill_set_purchase.h"

namespace velmor::engines {

struct SimWorld;

struct SkillPurchaseResult {
  bool has_skill_book = true;  // false: the world has no skill part and nothing was bought
  SkillSetCheck check;         // the purchase check's answer, the points spent when accepted
};

// The ids of the learned skills, in book order.
std::vector<i64> learned_skill_ids(const SkillBook& book, std::span<const u8> learned);

SkillPurchaseResult skill_purchase_apply(const SimWorld& world, SimState& state,
                                         std::span<const i64> ids);

}  // namespace velmor::engines
