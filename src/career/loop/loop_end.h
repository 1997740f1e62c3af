// Whether the run ends after a career, and what lies between that career and the next when not.
#pragma once

#include "career/loop/career_loop.h"

namespace velmor::career {

struct HumanBreakSettings {
  double min_minutes = 5;
  double max_minutes = 30;
  i64 every_runs = 3;
  bool enabled = false;
};

HumanBreakSettings human_break_settings(const DynValue& settings);

// Answers Between or Stop. `status` is the runner's at the end of the career.
LoopStep auto_restart_loop_end(CareerLoop& loop, const DynValue& status);

}  // namespace velmor::career
