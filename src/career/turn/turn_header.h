// How a turn announces itself in the log and on the dashboard.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;
class RunState;

// Takes the turn number from the state as it now is. On a turn not seen before, it waits as long as
// a player would and logs the trainee's numbers.
void turn_header_refresh(CareerRunner& runner, TurnContext& turn, StepMemory& memory);

// Adds the best training gain on offer to the dashboard's chart, once per turn.
void turn_home_read(RunState& run_state, const TurnContext& turn);

// Logs the outings on offer.
void turn_commands_read(const DynValue& state);

}  // namespace velmor::career
