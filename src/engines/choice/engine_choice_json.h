// An engine choice as engines.json and the models routes write it.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"
#include "engines/scenario/engine_choice.h"

namespace velmor::engines {

// Never fails: anything that is not a known engine, or a pack without a valid model id, is rules.
EngineChoice engine_choice_parse(const DynValue& value);
// {"engine": ...}, with "pack" after it for a pack.
DynObject engine_choice_to_json(const EngineChoice& choice);
bool choice_names_model(const EngineChoice& choice, std::string_view model_id);

}  // namespace velmor::engines
