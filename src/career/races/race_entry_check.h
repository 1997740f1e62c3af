// Whether one race may be entered on this turn, and if not, why not.
#pragma once

#include <optional>
#include <string>

#include "career/races/race_advisor_state.h"

namespace velmor::career {

// Besides what the game would refuse, it objects to a third race in a row unless all are G1,
// counting the objective and booked races of the following turns.
std::optional<std::string> race_entry_objection(RaceAdvisorState& state, const DynValue& data,
                                                const DynValue& preset, i64 program_id);

}  // namespace velmor::career
