// Integer reads of career replies as the engine makes them: a signed integer as it is; anything
// else (a float, text, an unsigned value beyond the signed range, a missing member) reads 0 or the
// default the caller names.
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::engines {

inline i64 reply_int_or(const DynValue& value, i64 fallback) {
  return value.as_int().value_or(fallback);
}
// The value at a JSON pointer such as "/home_info/command_info_array"; null when it is missing.
const DynValue& reply_at(const DynValue& root, std::string_view pointer);

}  // namespace velmor::engines
