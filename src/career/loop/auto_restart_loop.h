// The body of the loop's thread: has one career after another played, and decides after each what
// comes next. It plays no turn itself.
#pragma once

#include "career/start/run_request.h"

namespace velmor::career {

class CareerSystem;

// Begins with the career that is open on the server. Every way of ending is logged or reported.
void auto_restart_loop(CareerSystem& system, RunCareerRequest request, DynValue preset,
                       DynValue career_reply);

}  // namespace velmor::career
