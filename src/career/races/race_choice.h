// The race to run by choice, on a turn on which nothing forces one.
#pragma once

#include "career/races/race_advisor_state.h"

namespace velmor::career {

class RaceIntelligence;

// In this order: a maiden race while the trainee needs one, a scheduled race, the best race when
// the settings say "_race_only", a wanted race, any suitable race while fans are very low; else 0.
i64 chosen_race_pick(RaceAdvisorState& state, RaceIntelligence& intelligence, const DynValue& data,
                     const DynValue& settings);

}  // namespace velmor::career
