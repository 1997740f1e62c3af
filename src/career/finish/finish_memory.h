// What the end of a career notes for its own later steps.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct FinishMemory {
  DynValue final_skill_point;
  DynValue final_evaluations = DynObject{};  // deck position -> bond
  DynValue hooked_run_id;                    // the run that the session statistics have counted
};

}  // namespace velmor::career
