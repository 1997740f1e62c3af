// The galaxy engine: it weighs each gain by the gap that its stat still has to a fixed target.
#pragma once

#include "career/scoring/training_candidate.h"
#include "career/scoring/turn_inputs.h"

namespace velmor::career {

// The engine's settings: its defaults, under the preset's "galaxy_engine".
DynValue galaxy_engine_read(const DynValue& preset);

TrainingCandidate galaxy_option_score(const DynValue& command, const TurnInputs& inputs,
                                      const DynValue& settings);

}  // namespace velmor::career
