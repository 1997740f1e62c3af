// Small hand-made states and tables for the Grand Live engine's tests.
#pragma once

#include "engines/brain/engine_state.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {

// A trainee at turn 30 with the usual list lengths, nothing raced and an empty deck.
EngineState plain_state();
// Tables wide enough for every bounded read of the tests to land on a zero.
PolicyTables plain_tables();
// Networks of hidden width one whose policy scores are `scores` (19 of them) and whose value is
// `value`, whatever the observation.
NetworkLayers constant_layers(const std::vector<float>& scores, float value);

}  // namespace velmor::engines
