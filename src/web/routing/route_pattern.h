// The path of a route. A segment {name} stands for any one segment, and a last segment {*name} for
// the whole rest of the path, which may be empty.
#pragma once

#include <optional>
#include <string_view>

#include "core/text/encoding.h"

namespace velmor::web {

// The values of the pattern's parameters; nothing when the path does not fit it.
std::optional<QueryPairs> route_pattern_match(std::string_view pattern, std::string_view path);

}  // namespace velmor::web
