#include "core/value/lenient.h"

#include <cmath>
#include <limits>

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor {
namespace {

std::optional<i64> whole_number(std::optional<double> number) {
  if (!number || !std::isfinite(*number) || *number != std::trunc(*number)) return std::nullopt;
  return saturating_int(*number);
}

}  // namespace

i64 json_number_as_int(const DynValue& value) noexcept {
  if (const auto exact = value.as_int()) return *exact;
  return saturating_int(value.as_number().value_or(0));
}

i64 json_value_as_int(const DynValue& value) noexcept {
  if (!value.is_string()) return json_number_as_int(value);
  return parse_plain_int(str_trim(value.text())).value_or(0);
}

std::optional<i64> lenient_int(const DynValue& value) {
  if (const auto exact = value.as_int()) return exact;
  if (!value.is_string()) return whole_number(value.as_number());

  const std::string digits = replace_all(str_trim(value.text()), ",", "");
  if (const auto exact = parse_plain_int(digits)) return exact;
  return whole_number(try_parse_float(digits));
}

std::optional<i64> json_value_as_int_loop(const DynValue& value) {
  if (const auto exact = value.as_int()) return exact;
  if (value.as_uint()) return std::numeric_limits<i64>::max();
  if (value.is_float()) return whole_number(value.as_number());
  if (!value.is_string()) return std::nullopt;
  return parse_plain_int(str_trim(value.text()));
}

i64 quiet_int(const DynValue& value) noexcept { return try_int(value).value_or(0); }

std::optional<i64> optional_int(const DynValue& value) noexcept {
  return value.truthy() ? try_int(value) : std::optional<i64>(0);
}

std::vector<i64> json_int_list(const DynValue& value) {
  std::vector<i64> numbers;
  for (const DynValue& item : value.items()) {
    if (const auto number = item.as_int()) numbers.push_back(*number);
  }
  return numbers;
}

bool switch_value_on(const DynValue& value) {
  if (value.is_bool() || value.is_number()) return value.truthy();
  return is_one_of(ascii_lower(str_trim(value.text())), "1", "on", "yes", "true");
}

i64 saturating_add(i64 a, i64 b) noexcept {
  i64 sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<i64>::max() : std::numeric_limits<i64>::min();
}

}  // namespace velmor
