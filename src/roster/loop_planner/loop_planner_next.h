// The planner view's next career and the careers planned after it; a part of loop_planner.cpp.
#pragma once

#include "roster/loop_planner/loop_members.h"
#include "roster/loop_planner/loop_planner.h"

namespace velmor::roster {

// What the view is built from, read once per view.
struct LoopPlannerContext {
  const LoopPlannerInput& input;
  VozNames names;
  DynValue parents;  // the document's "parents", guests included
  std::vector<LineageRecord> veterans;
  std::vector<VozRecord> razo;
};

// Fills "next", "plan", "saturation", "focus" and "weak_link", or appends to "missing" why no
// member can train next.
void loop_planner_next_career(DynValue& view, const LoopPlannerContext& context);

}  // namespace velmor::roster
