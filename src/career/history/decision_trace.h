// The two run files of a career: a line for each decision, and a line for each look at the trainee.
// The latest line of each also stands in the status. They are only diagnostics, so nothing here
// fails: a file that cannot be written is given up for the rest of the run, with one warning.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

void decision_trace_write(CareerRunner& runner, const TurnContext& turn,
                          const StrategyStep& decision);

void state_snapshot_write(CareerRunner& runner, const DynValue& state);

// Counts whether a character profile would have trained as the engine did, into the status's
// "training_scorer_hint".
void scorer_hint_summary_update(DynObject& status, const DynValue& hint);

}  // namespace velmor::career
