// What a run does about a career that ended with an error: sign in again, resume it, go on to the
// next, or stop with a reason that the user can act on.
#pragma once

#include "career/loop/career_loop.h"

namespace velmor::career {

// `status` is the runner's, with its "last_error".
LoopStep career_recover(CareerLoop& loop, const DynValue& status);

}  // namespace velmor::career
