// Typed look-ups in settings objects and lists, by the script language's rules. Unlike the `_or`
// conversions of "core/value/value.h", these fall back only when the key is missing: a stored null
// is converted, and fails. A container that is no object throws AttributeError.
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor {

// int(object.get(key, fallback)), and likewise float() and bool().
i64 py_get_int(const DynValue& object, std::string_view key, i64 fallback);
double py_get_float(const DynValue& object, std::string_view key, double fallback);
bool py_get_flag(const DynValue& object, std::string_view key, bool fallback);

// value[index]: an item of a list or a character of a text.
DynValue py_index(const DynValue& value, size_t index);

// TypeError ("unhashable type") for a list or an object, which cannot be the key of a table.
void py_require_hashable(const DynValue& value);

// The integer that a value stands for as the key of a table: 1, 1.0 and true are one key. Nothing
// for any other scalar; TypeError ("unhashable type") for a list or an object.
std::optional<i64> dyn_int_key(const DynValue& value);

// A copy of the member keyed by the id in decimal ("59" for 59, "59" or 59.0) when it is truthy;
// an empty object for an id that is no integer, a source that is no object, or a falsy member.
DynValue json_get_by_id_key(const DynValue& source, const DynValue& id);

// A copy of `base` with every member of `overrides` set; objects on both sides merge key by key.
DynObject json_deep_merge(DynObject base, const DynObject& overrides);

}  // namespace velmor
