// The policy for an action that fails. A passing failure costs a reload, after which the next step
// decides again on fresh data; any other ends the career.
#pragma once

#include "career/runner/career_error.h"
#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// The game refused the request or was busy, or the request never got an answer.
bool is_passing_failure(const Error& error);

// Replaces the turn's state by a fresh one.
StepOutcome reload_step(CareerRunner& runner, TurnContext& turn);

}  // namespace velmor::career
