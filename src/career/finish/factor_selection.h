// Confirming the trainee's factors, which is also the one moment at which her skills can evolve.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Answers the game's reply, which shows the first set of sparks; null when the game refused. The
// career can be finished either way.
DynValue select_factors(CareerRunner& runner, const DynValue& chara_info, i64 turn);

}  // namespace velmor::career
