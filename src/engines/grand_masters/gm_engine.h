// The Grand Masters learned engine's working operations. It carries two models built in: the
// built-in model, a Grand Masters model pack, and the model package that GM-24 plays.
#pragma once

#include <memory>

#include "engines/scenario/scenario_engine.h"

namespace velmor::engines {

ModelSignature gm_model_signature();
// "the built-in Grand Masters model: <why>" when it does not read.
Outcome<std::string> gm_model_load(EngineRuntime& runtime);
Outcome<std::string> builtin_gm_model_id(EngineRuntime& runtime);
Outcome<std::pair<u64, u64>> gm_policy_shape(std::string_view pack);
Outcome<std::shared_ptr<LearnedPlayer>> gm_player_make(EngineRuntime& runtime,
                                                       std::optional<std::string_view> pack,
                                                       const PlayerOptions& options);

std::shared_ptr<const ScenarioEngine> grand_masters_engine();

}  // namespace velmor::engines
