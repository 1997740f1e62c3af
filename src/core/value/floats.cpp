#include "core/value/floats.h"

#include <cmath>

#include "core/value/value.h"

namespace velmor {

double py_sum_floats(std::span<const double> numbers) {
  double sum = 0;
  double lost = 0;
  for (const double number : numbers) {
    const double next = sum + number;
    lost += std::abs(sum) >= std::abs(number) ? (sum - next) + number : (number - next) + sum;
    sum = next;
  }
  return std::isfinite(lost) ? sum + lost : sum;
}

double py_mul_float(const DynValue& value, double factor) {
  if (value.is_number() || value.is_bool()) return py_float(value) * factor;
  if (value.is_string() || value.is_array()) {
    throw type_error("can't multiply sequence by non-int of type 'float'");
  }
  throw type_error(
      fmt::format("unsupported operand type(s) for *: '{}' and 'float'", value.type_name()));
}

double py_comparand(const DynValue& value, std::string_view op, std::string_view number_type) {
  if (value.is_number() || value.is_bool()) return py_float(value);
  throw type_error(fmt::format("'{}' not supported between instances of '{}' and '{}'", op,
                               value.type_name(), number_type));
}

DynValue py_float_text(double number) {
  if (std::isfinite(number)) return number;
  return DynObject{{"$float", std::isnan(number) ? "nan" : number > 0 ? "inf" : "-inf"}};
}

}  // namespace velmor
