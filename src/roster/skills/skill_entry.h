// One skill that the trainee could buy now.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// Ranks: a smaller one is bought earlier.
inline constexpr i64 kNotListed = 999;
// Ranks from here on are the program's guesses, not a list's.
inline constexpr i64 kFirstGuessedRank = 500;

// How much a skill that no list names deserves the points, best first.
enum class SpendTier {
  Scenario = -1,
  General = 0,
  Suited = 1,  // For a style or distance that the trainee is good at.
  Debuff = 2,
  RaceCondition = 3,
  Unsuited = 4,
};

enum class ResolutionReason { None, FirstValidVariant, PriorityMatch, CircleVariant, SkillShop };
std::string_view resolution_reason_name(ResolutionReason reason);

struct SkillEntry {
  i64 skill_id = 0;
  std::string name{};
  // The lower skills of its group that are bought with it, and before it.
  std::vector<i64> bundled_skill_ids{};
  // With the bundled skills, after discounts; at least 1.
  i64 cost = 0;

  i64 group_id = 0;
  i64 tip_rarity = 0;
  i64 hint_level = 0;
  std::vector<i64> candidate_skill_ids{};
  ResolutionReason resolution_reason = ResolutionReason::None;

  // Its rank by every list in force, by the user's own lists, and by the weighted ranking.
  i64 priority = kNotListed;
  i64 list_rank = kNotListed;
  i64 weighted_rank = kNotListed;

  // Filled in on the way to the purchase.
  std::optional<SpendTier> spend_tier{};
  std::string preflight_error{};
  bool preflight_passed = false;
  // True when nothing shows that this career's shop sells it.
  std::optional<bool> unproven{};

  bool listed() const { return list_rank < kNotListed; }
};

using SkillEntries = std::vector<SkillEntry>;

// As traces and the dashboard show them.
DynArray skill_rows_json(const SkillEntries& entries);

}  // namespace velmor::roster
