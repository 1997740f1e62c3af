// Scoring in Grand Live, where a training also earns the tokens that buy lessons. `live_entry` is
// the option's entry in the scenario's own command list, or null.
#pragma once

#include "career/scoring/training_candidate.h"
#include "career/scoring/turn_inputs.h"

namespace velmor::career {

TrainingCandidate grand_live_option_evaluate(const DynValue& command, const TurnInputs& inputs,
                                             const DynValue& live_entry, bool by_rank_points);

// What a token is worth to the rank scorer.
double perf_token_weight(const TurnInputs& inputs);

}  // namespace velmor::career
