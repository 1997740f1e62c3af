// The learned purchase before each turn's decision in a Grand Masters career: the engine is asked
// once a turn which skills to buy, and they are bought in one request.
#pragma once

#include <optional>

#include "engines/skill_buyer/learned_skill_buyer.h"

namespace velmor::engines {

// Nothing when this turn buys nothing the engine's way: the engine has no plan, was asked already,
// or the career is not one that it plans.
std::optional<roster::PurchaseResult> learned_turn_purchase(
    LearnedSkillBuyer& buyer, const roster::CareerPurchaseTools& tools, const DynValue& state,
    const DynValue& preset);

// The preset's rules, as the engine takes them before each plan.
void engine_blocked_skills_send(LearnedSkillBuyer& buyer, const DynValue& preset);
void engine_priority_groups_send(LearnedSkillBuyer& buyer, const DynValue& preset);

}  // namespace velmor::engines
