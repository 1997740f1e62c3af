// The team race of the Unity Cup.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Plays it from the phase that `command` names (with current_turn), and answers the state after it.
DynValue team_race_run(CareerRunner& runner, DynValue state, const DynValue& command);

}  // namespace velmor::career
