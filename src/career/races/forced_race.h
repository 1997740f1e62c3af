// Fans are earned only by racing. On an ordinary turn this forces a race when the nearest fan
// requirement of the trainee's route would otherwise be missed.
#pragma once

#include "career/races/race_advisor_state.h"

namespace velmor::career {

// The program to enter, or 0 when no race is needed or none can be entered.
i64 forced_race_pick(RaceAdvisorState& state, const DynValue& data, const DynValue& settings);

}  // namespace velmor::career
