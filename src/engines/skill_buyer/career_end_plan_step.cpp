#include "engines/skill_buyer/career_end_steps.h"
#include "engines/skill_buyer/purchase_attempt.h"
#include "engines/skill_buyer/purchase_checks.h"
#include "engines/skill_buyer/retried_purchase.h"
#include "engines/skill_buyer/turn_purchase.h"

namespace velmor::engines {

SkillStepOutcome career_end_plan_purchase(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                          const DynValue& state, const DynValue& settings) {
  const SkillStepOutcome nothing{state, 0, true};
  if (!state.is_object() || !state.find("data")) return nothing;
  const i64 turn = state_turn(state);
  engine_blocked_skills_send(buyer, settings);

  const CareerEndSkillPlan plan = buyer.engine().career_end_skill_plan(state["data"]);
  if (const auto* error = std::get_if<std::string>(&plan)) {
    kLearnedLog.warn("{}; Velmor's skill buyer buys the career end", *error);
    return nothing;
  }
  const auto* planned = std::get_if<std::vector<i64>>(&plan);
  if (!planned) return nothing;

  // The plan is bought as the engine gives it, repeats included, less what may not be bought now.
  const DynValue chara_info = state["data"]["chara_info"];
  std::vector<i64> ids;
  for (const i64 id : *planned) {
    if (const auto refusal = purchase_precheck(buyer, chara_info, settings, {&id, 1})) {
      kLearnedLog.info("{}: career-end skill {} skipped: {}", kPlanLabel, id, *refusal);
    } else {
      ids.push_back(id);
    }
  }
  if (ids.empty()) return nothing;
  return retried_skill_purchase(buyer, api, std::move(ids), turn, state, settings,
                                kCareerEndPlanRetry);
}

}  // namespace velmor::engines
