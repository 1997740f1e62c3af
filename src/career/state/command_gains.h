// What an entry of the turn's command list promises. Whatever is malformed counts as 0.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

// The stat gains, plus the skill points times `weight`.
double command_gain_value(const DynValue& command, double weight);

// The stat gains alone, as a whole number.
i64 command_stat_gain(const DynValue& command);

}  // namespace velmor::career
