// The result of a team race in one line.
#pragma once

#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

// "WON | team rank 12 -> 10 (up) | SPD 3->4", from the data set after the race and the team_info
// before it. Empty when the data set tells nothing.
std::string team_race_result_summary(const DynValue& team_data_set, const DynValue& team_before);

}  // namespace velmor::career
