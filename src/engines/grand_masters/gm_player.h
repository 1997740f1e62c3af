// The Grand Masters learned player and the reader of the built-in model package. Its decisions
// (turns, goddess wisdom, the shared memory between them) and the package format belong to the
// Grand Masters model; this build has the engine's frame without them, and says so.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engines/grand_masters/gm_model.h"
#include "engines/scenario/scenario_engine.h"

namespace velmor::engines {

// The player of a Grand Masters model, or why none can be made.
Outcome<std::shared_ptr<LearnedPlayer>> gm_decisions_player(GmModel model, std::string name);

// The id of the model card of the built-in model package.
Outcome<std::string> gm_package_model_id(std::string_view package);

}  // namespace velmor::engines
