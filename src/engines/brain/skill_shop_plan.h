// What the trainee's skill points could buy now, in rank points: a multiple-choice knapsack over
// the skill shop's rows (at most one option per row), solved exactly over whole skill points.
#pragma once

#include "engines/brain/engine_state.h"

namespace velmor::engines {

struct SkillShopPlan {
  Flags buy;  // one byte per skill of the rating table
  i64 gain = 0;
  bool exact = true;  // no row cut by the row limit and no budget cut by the cap
};

SkillShopPlan skill_shop_plan(const EngineState& state, const SkillOptionTable& shop,
                              const SkillTable& rating);

}  // namespace velmor::engines
