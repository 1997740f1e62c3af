/*
 * Copies a skill plan, so the caller owns independent entries.
 */
#include "engines/gm_state/gm_state.h"

namespace velmor::engines {

std::vector<GmSkillPlanEntry> clone_skill_plan(const std::vector<GmSkillPlanEntry>& plan) {
  return plan;
}

}  // namespace velmor::engines
