/*
 * Matches a path by consuming it and the pattern together from the left: the literal text before
 * each brace must agree, then one segment, or the whole rest, becomes the parameter's value. What
 * is left of both at the end must be equal.
 */
#include "web/routing/route_pattern.h"

namespace velmor::web {

std::optional<QueryPairs> route_pattern_match(std::string_view pattern, std::string_view path) {
  QueryPairs parameters;
  for (size_t open; (open = pattern.find('{')) != std::string_view::npos;) {
    if (!path.starts_with(pattern.substr(0, open))) return std::nullopt;
    path.remove_prefix(open);

    const size_t close = pattern.find('}', open);
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    pattern.remove_prefix(close + 1);
    if (name.starts_with('*')) {
      parameters.emplace_back(name.substr(1), path);
      return parameters;
    }

    // Without a further slash this takes all that is left: "/api/presets/{name}" against
    // "/api/presets/fast" gives "fast", and against "/api/presets/" is no match.
    const std::string_view segment = path.substr(0, path.find('/'));
    if (segment.empty()) return std::nullopt;
    parameters.emplace_back(name, segment);
    path.remove_prefix(segment.size());
  }
  if (path != pattern) return std::nullopt;
  return parameters;
}

}  // namespace velmor::web
