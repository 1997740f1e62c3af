/*
 * Decides for each purchase whether the standard buyer or the learned engine's way applies. At the
 * end of a career that the engine plans, the learned steps run in order, each starting from the
 * state the one before returned, and the standard buyer then spends the rest. The steps share this
 * object's attempt records, its reread flag and the turn last marked as consulted.
 */
#include "engines/skill_buyer/learned_skill_buyer.h"

#include "engines/skill_buyer/career_end_steps.h"
#include "engines/skill_buyer/purchase_attempt.h"
#include "engines/skill_buyer/turn_purchase.h"

namespace velmor::engines {
namespace {

constexpr i64 kGrandMastersScenario = 5;

// The scenario must be stored as an integer; a value of another type does not count.
bool is_grand_masters(const DynValue& state) {
  const DynValue& scenario = state["data"]["chara_info"]["scenario_id"];
  return scenario.is_int() && scenario.as_int() == kGrandMastersScenario;
}

}  // namespace

LearnedSkillBuyer::LearnedSkillBuyer(roster::SharedSkillData skills,
                                     std::shared_ptr<SkillPlanSource> engine)
    : SkillBuyer(std::move(skills)), engine_(std::move(engine)) {}

void LearnedSkillBuyer::career_reset() {
  SkillBuyer::career_reset();
  attempt_records_clear();
  // Forgotten only here, because another career can reach the same turn number. A turn reset keeps
  // it, so the turn still counts as consulted.
  handled_turn_.reset();
}

void LearnedSkillBuyer::turn_reset() {
  SkillBuyer::turn_reset();
  attempt_records_clear();
}

bool LearnedSkillBuyer::plans_skills(const DynValue& state) {
  // The scenario is tested first, so the engine is not asked about other careers.
  return is_grand_masters(state) && engine_->skill_plan_ready();
}

roster::PurchaseResult LearnedSkillBuyer::purchase(const roster::CareerPurchaseTools& tools,
                                                   DynValue state, const DynValue& preset,
                                                   bool at_career_end) {
  attempt_records_clear();
  if (!plans_skills(state))
    return standard_purchase(tools, std::move(state), preset, at_career_end);
  // During the career the purchase before each decision buys the engine's way.
  if (!at_career_end) return {std::move(state), 0};

  i64 bought = 0;
  // Adds up the purchases, takes over the step's state and tells whether further learned steps may
  // plan from it. If the steps buy 1, 2 and 3 skills and the standard buyer 1, the result is 7.
  const auto take = [&](SkillStepOutcome outcome) {
    bought += outcome.bought;
    state = std::move(outcome.state);
    return outcome.state_ok;
  };
  // With the switch off, the step is skipped and counts as passed.
  const bool stocked =
      !skills_to_buy_first_ || take(skills_to_buy_step(*this, tools.api, state, preset));
  if (!stocked) {
    kLearnedLog.warn(
        "{}: the career could not be read after the Skills-to-Buy purchase; Velmor's skill buyer "
        "buys the career end",
        kPlanLabel);
  } else if (take(pink_skill_purchase(*this, tools.api, tools.evolutions, state, preset))) {
    // The answer is not needed, as no learned step follows.
    take(career_end_plan_purchase(*this, tools.api, state, preset));
  } else {
    kLearnedLog.warn(
        "{}: the career could not be read after the pink-skill purchase; Velmor's skill buyer "
        "buys the career end",
        kPlanLabel);
  }
  // Runs after a failed step too, from the last state handed back.
  roster::PurchaseResult rest = standard_purchase(tools, std::move(state), preset, true);
  rest.bought += bought;
  return rest;
}

std::optional<roster::PurchaseResult> LearnedSkillBuyer::purchase_before_decision(
    const roster::CareerPurchaseTools& tools, const DynValue& state, const DynValue& preset) {
  return learned_turn_purchase(*this, tools, state, preset);
}

DynArray LearnedSkillBuyer::attempts() const {
  DynArray records = SkillBuyer::attempts();
  records.insert(records.end(), attempt_records_.begin(), attempt_records_.end());
  return records;
}

bool LearnedSkillBuyer::state_reread() const {
  return SkillBuyer::state_reread() || reread_needed_;
}

roster::SkillIds LearnedSkillBuyer::refused_this_career() const {
  roster::SkillIds refused;
  for (const auto& [id, hints] : career_purchases().refused_skills) refused.insert(id);
  return refused;
}

void LearnedSkillBuyer::attempt_records_clear() {
  attempt_records_.clear();
  reread_needed_ = false;
}

roster::PurchaseResult LearnedSkillBuyer::standard_purchase(
    const roster::CareerPurchaseTools& tools, DynValue state, const DynValue& preset,
    bool at_career_end) {
  // The qualified call goes past the override. A plain call to purchase would come back to this
  // class and, at the end of a planned career, never finish.
  return SkillBuyer::purchase(tools, std::move(state), preset, at_career_end);
}

roster::SkillBuyerMaker learned_skill_buyer_maker(std::shared_ptr<SkillPlanSource> engine) {
  return [engine = std::move(engine)](roster::SharedSkillData skills) {
    // The maker can be called again, so each buyer gets a copy of the pointer, and all share one
    // engine.
    return std::make_unique<LearnedSkillBuyer>(std::move(skills), engine);
  };
}

roster::SkillBuyerMaker run_skill_buyer_maker(const EngineHooksPair& hooks) {
  if (!hooks.grand_masters) return {};
  return learned_skill_buyer_maker(hooks_skill_plans(hooks.grand_masters));
}

}  // namespace velmor::engines
