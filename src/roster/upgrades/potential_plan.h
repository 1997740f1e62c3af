// How far an account's items and money can raise its trainees' Potential Levels.
#pragma once

#include <set>

#include "roster/upgrades/talent_groups.h"
#include "roster/upgrades/upgrade_steps.h"

namespace velmor::roster {

inline constexpr i64 kHighestPotentialLevel = 5;

struct PotentialPlanOptions {
  std::optional<std::set<i64>> card_ids;  // Nothing plans every trainee.
  i64 target = kHighestPotentialLevel;
};

struct ItemShortfall {
  i64 item_id = 0;
  i64 need = 0;
  i64 held = 0;

  bool operator==(const ItemShortfall&) const = default;
};

// A trainee who stays below the target.
struct PotentialBlock {
  i64 card_id = 0;
  i64 level = 0;
  // "short" of items, a cost of another "category" than plain items, or "unknown" level or costs.
  std::string_view reason;
  std::vector<ItemShortfall> shortfalls;
};

struct PotentialPlan {
  std::vector<PotentialStep> steps;  // By card id.
  std::vector<PotentialBlock> blocked;
  size_t considered = 0;
  size_t maxed = 0;  // At the target already.
  ItemCounts spent;  // With the money.
  i64 money_held = 0;
};

// Every trainee's lower levels come before anyone's higher ones, and lower card ids first. `state`
// is the account's state file. Throws, in words for the user, when something has not been read yet.
PotentialPlan potential_plan_compute(const DynValue& state, const TalentUpgradeGroups& costs,
                                     const PotentialPlanOptions& options);

// The needs that the holdings do not cover, by item id.
std::vector<ItemShortfall> item_shortfalls(const ItemCounts& need, const ItemCounts& held);

}  // namespace velmor::roster
