// What the learned skill buyer asks of a learned engine: whether it plans skills at all, the
// preset's rules handed over before each plan, and the plans of a turn and of the career's end.
// The engine hooks answer it; tests put a plan of their own in its place.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engines/hooks/engine_hooks.h"

namespace velmor::engines {

// Shared by every career and thread; it guards its own state.
class SkillPlanSource {
 public:
  virtual ~SkillPlanSource() = default;

  virtual bool skill_plan_ready() = 0;
  // The table's skills that the preset blocks, ascending.
  virtual void set_blocked_skills(std::span<const i64> skill_ids) = 0;
  // The preset's Skills-to-Buy list, its first priority first, each group ascending.
  virtual void set_skill_priorities(const SkillGroups& groups) = 0;
  // Nothing, why there is no plan, or the groups to buy, each in the engine's order of preference.
  // `data` is the "data" of the career state.
  virtual std::optional<Outcome<SkillGroups>> turn_skill_plan(const DynValue& data) = 0;
  virtual std::optional<Outcome<std::vector<i64>>> career_end_skill_plan(const DynValue& data) = 0;
};

// The Grand Masters hooks as the skill buyer asks them.
std::shared_ptr<SkillPlanSource> hooks_skill_plans(std::shared_ptr<LearnedEngineHooks> hooks);

}  // namespace velmor::engines
