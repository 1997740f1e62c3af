// The strategy's entry point: given the last career reply, what to do next.
#pragma once

#include "career/decision/strategy_context.h"
#include "career/decision/strategy_inputs.h"
#include "career/decision/strategy_step.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

// Sends nothing and reads no clock. A turn is asked for more than once: the first ask gives the
// same answer as a later one, but leaves it out of the log.
StrategyStep career_turn_step(StrategyContext& context, const StrategyServices& services,
                              StrategyInputs& inputs, const DynValue& preset, bool first_ask);

}  // namespace velmor::career
