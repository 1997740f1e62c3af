// A small hand-made brain for the encoder: a few skills and hint pairs, three songs, a handful of
// squares and event tables, enough to show every rule of the encoding.
#pragma once

#include <string_view>

#include "core/json/json.h"
#include "engines/state_encoder/career_state_encode.h"

namespace velmor::engines {

BrainCore small_core();
inline DynValue json(std::string_view text) { return json_loads_value(text); }
// The encoding's failure text, or "encoded" when it succeeded.
std::string encode_failure(const BrainCore& core, std::string_view state);

}  // namespace velmor::engines
