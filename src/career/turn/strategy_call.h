// Putting a turn to the career's strategy.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// The strategy's notes stay in the state, beside its data, for the next ask and for the records:
// "_decision_reason", "_training_eval", "_training_candidates" and "_training_scorer_hint".
StrategyStep strategy_turn_call(CareerRunner& runner, TurnContext& turn, bool first_ask);

}  // namespace velmor::career
