// Sending the turn's command (a training, a rest, an outing, the infirmary), and getting over the
// game's refusal of it.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// `command` is a `TurnCommand`.
StepOutcome command_action(CareerRunner& runner, TurnContext& turn, const DynValue& command);

}  // namespace velmor::career
