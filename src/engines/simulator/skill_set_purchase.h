// Buying a set of skills for a simulated trainee: one check that names the first problem of the
// set (or its total price), and the purchase that applies an accepted set. A refused set changes
// nothing.
#pragma once

#include <array>
#include <span>

#include "engines/simulator/skill_lookups.h"

namespace velmor::engines {

enum class SkillSetCode : i64 {
  accepted = -1,
  unknown_id = 0,          // the id
  never_buyable = 1,       // the id
  already_learned = 2,     // the id
  repeated_id = 3,         // the id
  not_on_offer = 4,        // disabled, or neither on offer nor a lower tier of the set; the id
  lower_tier_missing = 5,  // the skill's id, its direct lower tier's id
  over_budget = 6,         // the total price, the budget
  too_many_ids = 7,
};

struct SkillSetCheck {
  SkillSetCode code = SkillSetCode::accepted;
  std::array<i64, 2> values{};  // the total price when accepted
  bool operator==(const SkillSetCheck&) const = default;
};

inline constexpr std::size_t kMaxSkillSet = 32;

SkillSetCheck skill_set_cost(const SimSkills& skills, const SkillBook& book,
                             const SkillTrainee& trainee, std::span<const i64> ids, i64 budget);

// With the skill points as the budget; an accepted set is paid and learned, its pairs marked
// bought, and only the top skill of each chain stays learned.
SkillSetCheck skill_set_buy(SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                            std::span<const i64> ids, i64& skill_points);

}  // namespace velmor::engines
