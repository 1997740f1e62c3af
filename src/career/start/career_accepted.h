// The bookkeeping of a career that the game has just started.
#pragma once

#include "career/start/run_request.h"

namespace velmor::career {

struct StartContext;

// Notes what it was started with, counts a borrowed parent, and starts the career clock.
void career_accepted(StartContext& context, const RunCareerRequest& request);

}  // namespace velmor::career
