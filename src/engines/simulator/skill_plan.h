// Which skills a simulated trainee should buy with her points: the best set within a budget (at
// most one purchase per skill group, evolutions that become possible counted when the caller can
// test their conditions), and the cheapest way to five velocity skills.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engines/simulator/skill_lookups.h"

namespace velmor::engines {

// Whether the skill-book condition of this id is met now; empty when evolutions are ignored.
using EvolutionTest = std::function<bool(i64)>;

struct SkillPlan {
  std::vector<i64> buy_ids;  // in buying order: lower tiers farthest first, then the skill
  std::vector<i64> evolution_indices;  // chosen skills' first, then those of learned skills
  i64 score = 0;                       // value x 1000, evolution gains included
  i64 value = 0;                       // without evolution gains
  i64 evolution_gain = 0;
  i64 race_value = 0;
  i64 cost = 0;
};

// The plan's working memory, kept by the caller so that repeated plans reuse it.
struct SkillPlanScratch {
  std::vector<SkillOffer> candidates;
  std::vector<std::pair<std::size_t, std::size_t>> group_ranges;
  std::vector<i64> best, next;
  std::vector<std::int16_t> choice;  // group range x (budget + 1); -1 buys nothing
};

SkillPlan skill_purchase_plan(const SimSkills& skills, const SkillBook& book,
                              const SkillTrainee& trainee, i64 budget, const EvolutionTest& test,
                              SkillPlanScratch& scratch);

struct EvolutionGain {
  std::size_t index = 0;  // in the book's evolutions
  i64 gain = 0;
};
// The next evolution from `position` on that applies to a learned skill; `position` moves past it.
std::optional<EvolutionGain> learned_evolution_gains(const SimSkills& skills, const SkillBook& book,
                                                     const SkillTrainee& trainee,
                                                     const EvolutionTest& test,
                                                     std::size_t& position);

// A purchase priced as if every pair involved that is not bought had one more hint level.
i64 skill_price_next_hint(const SimSkills& skills, const SkillBook& book, i32 index);

struct VelocityPick {
  std::vector<i64> buy_ids;
  i64 price = 0;
  i64 price_after_hint = 0;
  i64 value = 0;
  i64 running_price = 0;
  bool fits = false;
};

struct VelocityList {
  std::vector<VelocityPick> picks;  // cheapest first
  i64 have = 0;                     // learned velocity skills, up to 5
  i64 need = 0;
};

// Cheapest first; on equal price the more valuable, then the lower skill id.
void sort_plan_candidates(std::vector<SkillOffer>& candidates, const SkillBook& book);

VelocityList velocity_skill_list(const SimSkills& skills, const SkillBook& book,
                                 const SkillTrainee& trainee, i64 budget);

}  // namespace velmor::engines
