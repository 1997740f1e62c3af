// The settings of a career's end follow the preset as it is by then, not as it was at the start.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// The current preset when it can be read and holds the key; else the run settings.
DynValue live_settings_with(const CareerRunner& runner, std::string_view key);

}  // namespace velmor::career
