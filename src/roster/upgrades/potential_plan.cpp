/*
 * Spreads one account's items and money over its trainees in rounds. Each chosen trainee whose
 * known level is below the target gets an empty step; the round for a level then offers one more
 * level to those whose step stands there, paid from a running tally of the holdings that the
 * rounds share. A raise that cannot be paid takes nothing and is listed as blocked, while the
 * levels won before it stay in the step. The state is only read.
 */
#include "roster/upgrades/potential_plan.h"

#include <algorithm>
#include <array>

#include "accounts/snapshots/account_snapshot.h"
#include "core/error.h"
#include "core/ranges.h"
#include "core/value/lenient.h"

namespace velmor::roster {
namespace {

using accounts::kMoneyItemId;

constexpr i64 kPlainItemCategory = 11;

// By level from 1. They differ at level 2: a raise from 1 to 3 in one step pays for 2 alone.
constexpr std::array<i64, kHighestPotentialLevel> kMoneyToReach{0, 120'000, 120'000, 270'000,
                                                                470'000};
constexpr std::array<i64, kHighestPotentialLevel> kMoneyCredited{0, 0, 120'000, 270'000, 470'000};

// Both levels must lie in 1 to 5, as the array indexes are not checked. From 3 to 5 costs 470,000
// - 120,000 = 350,000; from 1 to 3 costs 120,000, though 1 to 2 and 2 to 3 apart cost 240,000.
i64 raise_money(i64 from, i64 to) { return kMoneyToReach[to - 1] - kMoneyCredited[from - 1]; }

const std::vector<TalentCost>* level_costs(const TalentUpgradeGroups& costs, i64 card_id,
                                           i64 level) {
  // A card that is not listed in `cards` is looked up under its own id as the group.
  const auto* levels = find_in(costs.groups, value_or(costs.cards, card_id, card_id));
  return levels ? find_in(*levels, level) : nullptr;
}

// Takes the step one level further, paying from `held`; or answers what stands in the way.
std::optional<PotentialBlock> raise_once(PotentialStep& step, const TalentUpgradeGroups& costs,
                                         ItemCounts& held, ItemCounts& spent) {
  const auto block = [&](std::string_view reason, std::vector<ItemShortfall> shortfalls) {
    return PotentialBlock{step.card_id, step.to, reason, std::move(shortfalls)};
  };
  const auto* entries = level_costs(costs, step.card_id, step.to + 1);
  if (!entries) return block("unknown", {});
  const i64 money = raise_money(step.from, step.to + 1);
  // `money` is the price of the whole step so far, so only the part not yet paid is due. From
  // level 1, level 2 takes 120,000, level 3 then takes 0 and level 4 takes 150,000.
  ItemCounts need{{kMoneyItemId, money - step.money}};
  for (const auto& [category, item_id, count] : *entries) {
    if (category != kPlainItemCategory) {
      return block(category == 0 ? "unknown" : "category", {{item_id, count, 0}});
    }
    need[item_id] = saturating_add(need[item_id], count);
  }
  // Everything is tested before anything is taken, so a blocked raise leaves the tally whole for
  // the trainees after her.
  if (auto shortfalls = item_shortfalls(need, held); !shortfalls.empty()) {
    return block("short", std::move(shortfalls));
  }
  for (const auto& [item_id, count] : need) {
    held[item_id] -= count;
    spent[item_id] += count;
    if (item_id != kMoneyItemId) step.items[item_id] += count;
  }
  step.money = money;
  ++step.to;
  return std::nullopt;
}

// Starts an empty step for each trainee who is to be raised.
void list_candidates(PotentialPlan& plan, const std::vector<TraineeLevel>& trainees,
                     const PotentialPlanOptions& options, i64 target) {
  std::set<i64> seen;
  for (const auto& [card_id, level] : trainees) {
    if (options.card_ids && !options.card_ids->contains(card_id)) continue;
    // When a card is listed twice, its first entry counts.
    if (!seen.insert(card_id).second) continue;
    ++plan.considered;
    // A level below 1 would index before the start of the money tables.
    if (level < 1) {
      plan.blocked.push_back({.card_id = card_id, .level = level, .reason = "unknown"});
    } else if (level >= target) {
      ++plan.maxed;
    } else {
      plan.steps.push_back({.card_id = card_id, .from = level, .to = level});
    }
  }
  // Within a round this order decides who is paid first when the items do not reach for all.
  std::ranges::sort(plan.steps, {}, &PotentialStep::card_id);
}

}  // namespace

std::vector<ItemShortfall> item_shortfalls(const ItemCounts& need, const ItemCounts& held) {
  std::vector<ItemShortfall> shortfalls;
  for (const auto& [item_id, count] : need) {
    const i64 available = value_or(held, item_id);
    if (available < count) shortfalls.push_back({item_id, count, available});
  }
  return shortfalls;
}

PotentialPlan potential_plan_compute(const DynValue& state, const TalentUpgradeGroups& costs,
                                     const PotentialPlanOptions& options) {
  if (costs.groups.empty()) {
    throw value_error(
        "The Potential Level costs are not built yet - restart Velmor with the game "
        "installed (it reads them from the game's master.mdb).");
  }
  const std::vector<TraineeLevel> trainees = trainee_levels_read(state);
  if (trainees.empty()) {
    throw value_error(
        "Its trainees have not been read yet - press Visit now on this account first.");
  }
  // Items that were never read are an error, while an empty list gives a plan in which the costs
  // go unmet.
  if (!state["inventory"].contains("items")) {
    throw value_error("Its items have not been read yet - press Visit now on this account first.");
  }

  ItemCounts held = stored_counts_read(state["inventory"]["items"]);
  // The upper bound keeps the money lookups inside their tables. A target of 0 becomes 1, so no
  // round runs and trainees of known level count as maxed.
  const i64 target = std::clamp<i64>(options.target, 1, kHighestPotentialLevel);
  // Noted here because the rounds below lower `held`.
  PotentialPlan plan{.money_held = value_or(held, kMoneyItemId)};
  list_candidates(plan, trainees, options, target);
  for (i64 level = 1; level < target; ++level) {
    // A trainee who was blocked has fallen behind, and so is not tried again.
    for (PotentialStep& step : plan.steps) {
      if (step.to != level) continue;
      if (auto block = raise_once(step, costs, held, plan.spent)) plan.blocked.push_back(*block);
    }
  }
  // Those blocked at their first raise are left with an empty step; `blocked` still tells of them.
  std::erase_if(plan.steps, [](const PotentialStep& step) { return step.to == step.from; });
  return plan;
}

}  // namespace velmor::roster
