// What the learned skill buyer asks of a learned engine: whether it plans skills at all, the
// preset's rules handed over before each plan, and the plans of a turn and of the career's end.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::engines {

// Groups of skill ids, each in the engine's order of preference.
using SkillGroups = std::vector<std::vector<i64>>;

// No plan; why the engine could not plan; or the plan.
template <class Plan>
using SkillPlanAnswer = std::variant<std::monostate, std::string, Plan>;
using TurnSkillPlan = SkillPlanAnswer<SkillGroups>;
using CareerEndSkillPlan = SkillPlanAnswer<std::vector<i64>>;

// Shared by every career and thread; it guards its own state.
class SkillPlanSource {
 public:
  virtual ~SkillPlanSource() = default;

  virtual bool skill_plan_ready() = 0;
  // The table's skills that the preset blocks, ascending.
  virtual void set_blocked_skills(const std::vector<i64>& skill_ids) = 0;
  // The preset's Skills-to-Buy list, its first priority first, each group ascending.
  virtual void set_skill_priorities(const SkillGroups& groups) = 0;
  // `data` is the "data" of the career state.
  virtual TurnSkillPlan turn_skill_plan(const DynValue& data) = 0;
  virtual CareerEndSkillPlan career_end_skill_plan(const DynValue& data) = 0;
};

}  // namespace velmor::engines
