// Waiting for TP to grow back when a start is short of it. That counts as no failure.
#pragma once

#include "career/loop/start_attempts.h"

namespace velmor::career {

// Says why the TP was not bought, and waits; sooner when the user allows buying it meanwhile.
StartOutcome tp_wait(CareerLoop& loop, std::string_view refusal);

}  // namespace velmor::career
