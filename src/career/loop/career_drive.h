// The body of the runner's thread: one career, step by step, to whatever end it comes to.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// For a runner that career_start_run has set up. It never fails: the outcome is in the run status,
// and "running" is false afterwards.
void career_drive(CareerRunner& runner, DynValue start_reply, i64 max_steps);

}  // namespace velmor::career
