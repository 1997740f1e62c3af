// The learned steps of a Grand Masters career's end, run in this order before the standard buyer
// spends what is left. Each works on copies, and none fails: a failure is a line in the log.
#pragma once

#include "engines/skill_buyer/learned_skill_buyer.h"

namespace velmor::roster {
class SkillEvolutions;
}

namespace velmor::engines {

// Buys, cheapest first, the skills of the Skills-to-Buy list's first priority that the shop sells
// now, as far as the points reach.
SkillStepOutcome skills_to_buy_step(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                    const DynValue& state, const DynValue& preset);

// Buys up to two skills whose purchase lets them evolve into pink skills at the career's end.
SkillStepOutcome pink_skill_purchase(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                     const roster::SkillEvolutions* evolutions,
                                     const DynValue& state, const DynValue& settings);

// Buys the engine's own plan for the career's end, less what may not be bought now.
SkillStepOutcome career_end_plan_purchase(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                          const DynValue& state, const DynValue& settings);

}  // namespace velmor::engines
