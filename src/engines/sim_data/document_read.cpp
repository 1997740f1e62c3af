#include "engines/sim_data/document_read.h"

#include <charconv>
#include <limits>

#include "core/json/json.h"

namespace velmor::engines {

Outcome<DynValue> document_parse(std::string_view text, std::string_view prefix) {
  try {
    return json_loads_value(text);
  } catch (const JSONDecodeError& e) {
    return Failure{std::string(prefix) + e.msg + " at line " + std::to_string(e.lineno) +
                   " column " + std::to_string(e.colno)};
  }
}

std::optional<i64> whole_number(const DynValue& value) {
  if (!value.is_int()) return std::nullopt;
  return value.as_int();
}

i64 whole_or_zero(const DynValue& value) { return whole_number(value).value_or(0); }

double number_or(const DynValue& value, double fallback) {
  return value.as_number().value_or(fallback);
}

std::vector<i64> int_list_or_zeros(const DynValue& list) {
  std::vector<i64> out;
  if (!list.is_array()) return out;
  for (const DynValue& item : list.items()) out.push_back(whole_or_zero(item));
  return out;
}

std::vector<double> number_list(const DynValue& list) {
  std::vector<double> out;
  if (!list.is_array()) return out;
  for (const DynValue& item : list.items()) {
    if (auto number = item.as_number()) out.push_back(*number);
  }
  return out;
}

std::optional<i64> parse_decimal(std::string_view text) {
  auto parsed = parse_key(text);
  if (!parsed.ok()) return std::nullopt;
  return *parsed;
}

Outcome<i64> parse_key(std::string_view text) {
  if (text.empty()) return Failure{"cannot parse integer from empty string"};
  bool negative = false;
  std::string_view digits = text;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return Failure{"invalid digit found in string"};
  u64 magnitude = 0;
  bool overflow = false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return Failure{"invalid digit found in string"};
    const u64 digit = static_cast<u64>(c - '0');
    if (magnitude > (std::numeric_limits<u64>::max() - digit) / 10) {
      overflow = true;
    } else {
      magnitude = magnitude * 10 + digit;
    }
  }
  const u64 limit = negative ? u64{1} << 63 : (u64{1} << 63) - 1;
  if (overflow || magnitude > limit) {
    return Failure{negative ? "number too small to fit in target type"
                            : "number too large to fit in target type"};
  }
  if (negative) return static_cast<i64>(0 - magnitude);
  return static_cast<i64>(magnitude);
}

}  // namespace velmor::engines
