// Arithmetic on floats where the script language's differs from the plain one.
#pragma once

#include <span>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor {

// sum(numbers), compensated for rounding: 0.1, 0.2 and 0.3 give exactly 0.6.
double py_sum_floats(std::span<const double> numbers);

// value * factor; TypeError for anything but a number or a bool.
double py_mul_float(const DynValue& value, double factor);

// The left side of `value <op> number`; TypeError, naming `op` and `number_type`, for anything but
// a number or a bool.
double py_comparand(const DynValue& value, std::string_view op, std::string_view number_type);

// A number, or {"$float": "inf"}, "-inf" or "nan" for one that JSON cannot hold.
DynValue py_float_text(double number);

}  // namespace velmor
