// The answer of a refused request, in the one form that the dashboard reads from every route.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor {

// {"success": false, "detail": detail}
DynObject refusal_reply(std::string_view detail);

}  // namespace velmor
