// The events of a finished career for which the user wants to be mentioned on Discord.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::services {

struct PingKind {
  std::string_view key;
  std::string_view label;
  bool has_filter = false;
};

inline constexpr PingKind kPingKinds[] = {
    {"spark_3star", "3★ stat/aptitude spark", true},
    {"personal_best", "Personal best", false},
};

// Any value as {"<kind>": {"enabled": ..., "spark_filter": [...]}, ...} for exactly these kinds.
// Throws TypeError for a filter that is true or a number.
DynValue spark_ping_settings(const DynValue& pings);

}  // namespace velmor::services
