// The actions of single scenarios. A passing failure reloads the career; one that keeps coming back
// on the same turn ends it.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// Sends the request that `call` names in "action", with its "args". A call that the game refuses is
// remembered, so that the strategy doesn't ask for it again.
StepOutcome scenario_call_action(CareerRunner& runner, TurnContext& turn, const DynValue& call);

// Takes the lessons or performs the live of a Grand Live turn.
StepOutcome grand_live_action(CareerRunner& runner, TurnContext& turn,
                              const StrategyStep& decision);

}  // namespace velmor::career
