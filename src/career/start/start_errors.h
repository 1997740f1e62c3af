// What to do about a start that the game refused.
#pragma once

#include "career/start/start_cost.h"
#include "core/error.h"

namespace velmor::career {

// True when it has taken the likely cause out of the request, so that another try is in order;
// false for an error that it does not know. Throws StartRefusal for one that it can only explain.
// Each cause can be taken out once, which bounds the tries.
bool start_error_recover(StartContext& context, RunCareerRequest& request, const Error& error,
                         StartDifficulty difficulty, bool first_attempt);

}  // namespace velmor::career
