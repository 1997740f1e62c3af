// How the social code reads replies and saved state: the script language's rules, with every
// failure a plain social error (kind "Exception") that carries the message alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// (value or {}).get(key); a truthy value that is no object fails as dict.get does.
const DynValue& value_get(const DynValue& value, std::string_view key);
// The member of an object, else null; never fails.
const DynValue& value_member(const DynValue& value, std::string_view key);
// int(value), narrowed to 64 bits.
i64 value_to_i64(const DynValue& value);
// int(value or 0)
i64 value_to_i64_or_zero(const DynValue& value);
// float(value)
double value_to_f64(const DynValue& value);
// float(value or 0)
double float_or_zero(const DynValue& value);
// str(value) if value else ""
std::string value_str_or_empty(const DynValue& value);
// The elements of a list that are objects, in order; none for any other value.
std::vector<const DynValue*> value_object_elements(const DynValue& value);
// Equality of two values of the same kind: a text never equals a number, an integer never a float.
bool json_value_eq(const DynValue& a, const DynValue& b);

}  // namespace velmor::activities
