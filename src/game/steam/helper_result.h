// Reading what the sign-in script printed.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::game {

// The last JSON object in the output that has a "steam_id", completed with the first
// "refresh_token" printed on its own. An empty object when there is neither.
DynValue helper_result_parse(std::string_view output);

}  // namespace velmor::game
