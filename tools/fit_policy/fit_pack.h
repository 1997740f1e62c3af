// The built-in model pack: the fitted policy and value layers, the empty race-model set that the
// engine's tables expect, and "meta.fit", a JSON text that says where the weights were fitted.
// Nothing else: the engine builds its tables from the installed master data.
#pragma once

#include <string>

#include "core/value/dyn_value.h"
#include "engines/network/dense_layers.h"

namespace velmor::fit {

inline constexpr std::string_view kFitMetaName = "meta.fit";

// The canonical bytes of the pack.
std::string fit_pack_write(const engines::NetworkLayers& layers, const DynValue& meta);
// The meta.fit of a pack's bytes; an Error when the bytes hold none.
DynValue fit_pack_meta(std::string_view pack);

// The SHA-256 of the practice world's master database for that seed, in hexadecimal: a fitted pack
// belongs to one world.
std::string practice_world_digest(u64 world_seed);

}  // namespace velmor::fit
