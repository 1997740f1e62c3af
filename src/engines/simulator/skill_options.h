// The three numbered skill purchases a Grand Masters policy may choose between steps (option 0
// buys nothing): 1 the cheapest next velocity skill, 2 the best rank value per point, 3 the best
// hinted pick of the budget plan. Each option's plan, the mask of the legal ones, when a purchase
// is worth considering, and the purchase itself.
#pragma once

#include <optional>
#include <vector>

#include "engines/simulator/skill_plan.h"
#include "engines/simulator/skill_purchase.h"

namespace velmor::engines {

struct SimWorld;

struct SkillChainPlan {
  std::vector<i64> skill_ids;  // the lowest unlearned tier first, the wanted skill last
  i64 cost = 0;
  i64 value = 0;
  i64 rank_value = 0;
  i64 slot_use = 0;  // the velocity skills the purchase adds
  i64 price_after_hint = 0;
};

std::optional<SkillChainPlan> skill_chain_plan(const SkillBook& book, const SimSkills& skills,
                                               const SkillTrainee& trainee, i32 index);
std::optional<SkillChainPlan> skill_option_plan(const SimSkills& skills, const SkillBook& book,
                                                const SkillTrainee& trainee, i64 skill_points,
                                                int option, const EvolutionTest& test);

// Byte k is 1 when option k is legal; byte 0 always is.
u32 skill_option_mask(const SimWorld& world, const SimState& state);
bool skill_option_legal(u32 mask, int option);

// Whether the policy should be asked about a purchase now, against what it saw at its last ask.
bool skill_purchase_due(const SimWorld& world, const SimState& state, const SkillMarker& memo);
// What the policy saw: written when it is asked.
SkillMarker skill_purchase_memo(const SimState& state);

std::optional<SkillChainPlan> skill_purchase_option_plan(const SimWorld& world,
                                                         const SimState& state, int option);

struct SkillOptionPurchase {
  std::optional<SkillChainPlan> plan;  // none: the option has no plan and nothing was bought
  SkillPurchaseResult result;
};
SkillOptionPurchase skill_purchase(const SimWorld& world, SimState& state, int option);

}  // namespace velmor::engines
