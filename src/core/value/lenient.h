// Readings of a value that never fail. They differ in what they make of bools, floats and texts,
// and each belongs to the kind of input that it names.
#pragma once

#include <optional>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor {

// A number cut toward zero and held to the 64-bit range; 0 for anything else.
i64 json_number_as_int(const DynValue& value) noexcept;
// For game replies: likewise, and a text of plain digits with an optional sign. A bool is 0.
i64 json_value_as_int(const DynValue& value) noexcept;
// For what a user typed: a whole number, also as a float or as a text such as "1,500".
std::optional<i64> lenient_int(const DynValue& value);
// For the loop's stored counts and turns: an integer (one above the signed range is held to it), a
// finite whole float, or a text of plain digits with an optional sign. Anything else is none.
std::optional<i64> json_value_as_int_loop(const DynValue& value);
// int(value), with 0 in place of an error.
i64 quiet_int(const DynValue& value) noexcept;
// 0 for a falsy value, else int(value); nothing when int() refuses it or it leaves 64 bits.
std::optional<i64> optional_int(const DynValue& value) noexcept;
// The integers among the items of an array, in order.
std::vector<i64> json_int_list(const DynValue& value);

// Whether a setting means "on": true, a number other than 0, or "1", "on", "yes" or "true".
bool switch_value_on(const DynValue& value);

// a + b, held to the 64-bit range.
i64 saturating_add(i64 a, i64 b) noexcept;

}  // namespace velmor
