/*
 * Turns priced candidates into a shopping list within a budget, by two routes. affordable_plan
 * walks the list once in the order it was given. engine_plan ranks the list itself, lets a
 * knapsack choose the most valuable skills with one per group, then offers the unspent points to
 * the remaining groups through affordable_plan. The ids from both steps filter the ranked list, so
 * the result keeps the ranking.
 */
#include "roster/skill_purchase/spend_plan.h"

#include <tuple>

#include "core/log/log.h"
#include "roster/skill_purchase/purchase_order.h"
#include "roster/skills/career_skills.h"
#include "roster/skills/skill_fit.h"
#include "roster/skills/trainee_profile.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("skills.buy");

struct KnapsackItem {
  const SkillEntry* entry = nullptr;
  size_t cost = 0;
  i64 value = 0;
};
using KnapsackGroups = std::vector<std::vector<KnapsackItem>>;

// At most one item of each group. Of equal totals the one that buys less, or earlier, wins.
std::vector<const SkillEntry*> solve_knapsack(const KnapsackGroups& groups, size_t capacity) {
  // best[room] is the highest value that at most room points can buy from the groups handled so
  // far.
  std::vector<i64> best(capacity + 1);
  std::vector<std::vector<const KnapsackItem*>> choices;
  for (const auto& group : groups) {
    // Each item builds on the totals from before its group. Reading best instead would let two
    // skills of one group add up.
    const std::vector<i64> without_group = best;
    auto& choice = choices.emplace_back(capacity + 1);
    for (const KnapsackItem& item : group) {
      for (size_t room = item.cost; room <= capacity; ++room) {
        const i64 total = without_group[room - item.cost] + item.value;
        if (total <= best[room]) continue;
        best[room] = total;
        choice[room] = &item;
      }
    }
  }

  std::vector<const SkillEntry*> taken;
  size_t room = capacity;
  // Walks back from the last group, since a group's choice takes in only itself and the groups
  // before it. Say the capacity is 5, the first group offers cost 3 for 30 or cost 5 for 45, and
  // the second cost 2 for 20. The best total is 50: the second group's item is taken at room 5,
  // which leaves room 3, and there the first group's choice is the item for 30.
  for (auto choice = choices.rbegin(); choice != choices.rend(); ++choice) {
    if (const KnapsackItem* item = (*choice)[room]) {
      taken.push_back(item->entry);
      room -= item->cost;
    }
  }
  return taken;
}

template <class ValueOf>
std::vector<const SkillEntry*> most_valuable(const SkillEntries& entries, const SkillTable& table,
                                             i64 budget, ValueOf value_of) {
  KnapsackGroups groups;
  std::map<i64, size_t> position_of_group;
  i64 total_cost = 0;
  for (const SkillEntry& entry : entries) {
    const i64 value = entry.cost <= budget ? value_of(entry) : 0;
    if (value < 1) continue;
    const auto [slot, is_new] =
        position_of_group.emplace(table.group_of(entry.skill_id), groups.size());
    if (is_new) groups.emplace_back();
    groups[slot->second].push_back({&entry, static_cast<size_t>(entry.cost), value});
    total_cost += entry.cost;
  }
  // Room beyond the cost of all items together would only lengthen the tables: for a budget of
  // 1000 and items worth 300 points, 301 slots do.
  return solve_knapsack(groups, static_cast<size_t>(std::min(budget, total_cost)));
}

// The ids of `taken`, and of one more skill from each other group as far as the rest pays.
SkillIds topped_up(const std::vector<const SkillEntry*>& taken, SkillEntries others,
                   const SkillTable& table, i64 budget) {
  SkillIds ids;
  std::set<i64> groups;
  for (const SkillEntry* entry : taken) {
    ids.insert(entry->skill_id);
    groups.insert(table.group_of(entry->skill_id));
    budget -= entry->cost;
  }
  std::erase_if(others, [&](const SkillEntry& entry) {
    return groups.contains(table.group_of(entry.skill_id));
  });
  for (const SkillEntry& entry : affordable_plan(others, budget, CircleVariants::Buy, {})) {
    // affordable_plan knows no groups and may pick two skills of one, so the insert lets only the
    // first through.
    if (groups.insert(table.group_of(entry.skill_id)).second) ids.insert(entry.skill_id);
  }
  return ids;
}

}  // namespace

SkillEntries affordable_plan(const SkillEntries& entries, i64 budget, CircleVariants circles,
                             const SkillIds& excluded) {
  SkillEntries plan;
  for (const SkillEntry& entry : entries) {
    const bool unwanted = circles == CircleVariants::Skip &&
                          entry.resolution_reason == ResolutionReason::CircleVariant;
    // An entry that costs too much does not end the walk: with 200 points and costs of 150, 120
    // and 50, the first and the third are taken.
    if (unwanted || excluded.contains(entry.skill_id) || entry.cost > budget) continue;
    plan.push_back(entry);
    budget -= entry.cost;
  }
  return plan;
}

SkillEntries engine_plan(SkillEntries entries, const SkillData& skills, const DynValue& chara_info,
                         i64 budget, const SkillIds& excluded,
                         const EvolutionGainOf& evolution_gain_of) {
  const DynValue& profile = trainee_profile_of(skills, chara_info);
  const SkillIds owned = learned_skill_ids(chara_info);
  const auto own_value = [&](const SkillEntry& entry) {
    return skill_marginal_value(skills, profile, entry.skill_id, owned);
  };

  std::erase_if(entries,
                [&](const SkillEntry& entry) { return excluded.contains(entry.skill_id); });
  set_spend_tiers(entries, skills, profile);
  // This order also decides who is offered the leftover points first. The rate is negated so that
  // the better one leads within a rank: 120 for 60 points comes before 150 for 100.
  sort_entries_by(entries, [&](const SkillEntry& entry) {
    const double per_point =
        static_cast<double>(own_value(entry)) / static_cast<double>(entry.cost);
    return std::tuple(entry.list_rank, -per_point, entry.cost, entry.skill_id);
  });

  const auto taken = most_valuable(entries, skills.table, budget, [&](const SkillEntry& entry) {
    const auto evolution = evolution_gain_of(entry.skill_id);
    return own_value(entry) + (evolution ? evolution->rating_gain : 0);
  });
  const SkillIds planned = topped_up(taken, entries, skills.table, budget);
  // The pointers in taken lead into entries, so nothing may be removed before topped_up has turned
  // them into ids.
  std::erase_if(entries,
                [&](const SkillEntry& entry) { return !planned.contains(entry.skill_id); });

  for (const SkillEntry& entry : entries) {
    if (const auto evolution = evolution_gain_of(entry.skill_id)) {
      kLog.info("EVOLUTION base: buying {} ({} SP) for {} (+{} rank)", entry.name, entry.cost,
                evolution->evolved_name, evolution->rating_gain);
    }
  }
  return entries;
}

}  // namespace velmor::roster
