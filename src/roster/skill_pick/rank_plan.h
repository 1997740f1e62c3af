// The skills to buy, in order, so that a setup's trainee ends with the highest rank score.
#pragma once

#include "roster/presets/running_style.h"
#include "roster/skill_pick/pick_options.h"
#include "roster/skills/skill_data.h"

namespace velmor::roster {

struct RankPlanRequest {
  // See current_selection_read.
  const DynValue& setup;
  // For its running style and its skipped kinds.
  const DynValue& preset;
  const SkillPickOptions& options;
  i64 scenario_id = 0;
  // Of a running career.
  StyleAptitudes style_grades{};
  i64 turn = 0;
};

// The plan as the dashboard shows it; its "buy_list" holds the names. It never fails.
DynValue skill_plan_input_build(const SkillData& skills, const data::GameDataSnapshot& game_data,
                                const RankPlanRequest& request);

}  // namespace velmor::roster
