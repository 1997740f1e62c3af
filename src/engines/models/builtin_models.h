// The built-in model of each scenario, which every tuned model of that scenario is folded against
// (model_tune.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engines/common/outcome.h"
#include "engines/models/model_tune.h"

namespace velmor::engines {

class EngineRuntime;

// The built-in model of a scenario, from the source that the engine hooks install, fetched once
// and then shared.
Outcome<std::shared_ptr<const std::string>> builtin_model_lookup(EngineRuntime& runtime,
                                                                 std::string_view scenario);

}  // namespace velmor::engines
