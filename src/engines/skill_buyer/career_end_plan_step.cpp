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

  const auto plan = buyer.engine().career_end_skill_plan(state["data"]);
  if (!plan) return nothing;
  if (!plan->ok()) {
    kLearnedLog.warn("{}; Velmor's skill buyer buys the career end", plan->error());
    return nothing;
  }
  const std::vector<i64>& planned = plan->value();

  // The plan is bought as the engine gives it, less what may not be bought now. A skill named
  // twice is sent once: the game refuses a request that buys one skill twice, and with it the
  // whole plan.
  const DynValue chara_info = state["data"]["chara_info"];
  std::vector<i64> ids;
  for (const i64 id : planned) {
    if (const auto refusal = purchase_precheck(buyer, chara_info, settings, {&id, 1})) {
      kLearnedLog.info("{}: career-end skill {} skipped: {}", kPlanLabel, id, *refusal);
    } else {
      push_new_ids(ids, {&id, 1});
    }
  }
  if (ids.empty()) return nothing;
  return retried_skill_purchase(buyer, api, std::move(ids), turn, state, settings,
                                kCareerEndPlanRetry);
}

}  // namespace velmor::engines
