// The Grand Live learned engine's working operations. It has no built-in model of its own: what
// it plays comes from the engine data's models.refpack or from a tuned model file.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engines/pack/refpack.h"
#include "engines/scenario/scenario_engine.h"

namespace velmor::engines {

// "not a Grand Live model (<why>)".
Outcome<PackArrays> gl_pack_parse(std::string_view bytes);
// Copies of the "t.pi." arrays, in name order.
PackArrays policy_arrays_take(const PackArrays& arrays);

ModelSignature gl_model_signature();
// The policy arrays of <data dir>/engine/models.refpack, written as a canonical pack.
Outcome<std::string> refpack_load(const EngineSources& sources, const PackReadHook& hook);
Outcome<std::pair<u64, u64>> gl_policy_shape(std::string_view pack);
Outcome<std::shared_ptr<LearnedPlayer>> gl_player_make(const EngineSources& sources,
                                                       std::optional<std::string_view> pack,
                                                       const PlayerOptions& options,
                                                       const PackReadHook& pack_reader = {});

std::shared_ptr<const ScenarioEngine> grand_live_engine();

}  // namespace velmor::engines
