// The two actions that only Grand Live has.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Takes the turn's lessons. The caller reloads the career afterwards.
void grand_live_lessons_step(CareerRunner& runner, const DynValue& state);

// Performs the live, settles its events and answers the state after them.
DynValue grand_live_perform_live(CareerRunner& runner, const DynValue& state);

}  // namespace velmor::career
