// Whether Steam sign-in can work from where the program runs, told in the user's words.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"
#include "game/steam/node_runtime.h"
#include "platform/system.h"

namespace velmor::game {

// Answers nothing for a variable that is unset or empty.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The reply of the sign-in preflight: "ok", the "problems" found, and "advice" on each of them.
// `runtime_root` is where the Steam session is kept. Never fails.
DynObject install_location_check(const NodeRuntimeEnv& env, const Path& runtime_root,
                                 const EnvLookup& variable = platform::env_lookup);

}  // namespace velmor::game
