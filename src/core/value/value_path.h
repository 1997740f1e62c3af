// Looks a member up by a dotted path.
#pragma once

#include <string_view>

#include "core/text/text.h"
#include "core/value/dyn_value.h"

namespace velmor {

// For "a.b", root["a"]["b"]: null when anything on the way is missing or no object.
inline const DynValue& value_path_get(const DynValue& root, std::string_view path) {
  const DynValue* value = &root;
  for (const std::string_view name : split(path, ".")) value = &(*value)[name];
  return *value;
}

}  // namespace velmor
