// Values as numbers and as texts.

#include <algorithm>

#include "core/value/value.h"

namespace velmor {
namespace {

// Declared ahead because the array and object writers call it for their elements, and it calls
// them in turn.
void append_repr(const DynValue& value, std::string& out);

void append_array_repr(const DynArray& items, std::string& out) {
  out += '[';
  for (const DynValue& item : items) {
    // Comparing addresses finds the first item, which alone has no comma before it.
    if (&item != items.data()) out += ", ";
    append_repr(item, out);
  }
  out += ']';
}

void append_object_repr(const DynObject& members, std::string& out) {
  out += '{';
  for (const DynEntry& entry : members) {
    if (&entry != members.begin()) out += ", ";
    out += py_str_repr(entry.key);
    out += ": ";
    append_repr(entry.value, out);
  }
  out += '}';
}

void append_repr(const DynValue& value, std::string& out) {
  using Kind = DynValue::Kind;
  switch (value.kind()) {
    case Kind::Null: out += "None"; break;
    case Kind::Bool: out += value.truthy() ? "True" : "False"; break;
    case Kind::Int:
      // as_int is empty only for an integer above the signed range, and as_uint holds that one.
      out += value.as_int() ? std::to_string(*value.as_int()) : std::to_string(*value.as_uint());
      break;
    case Kind::Float: append_float_repr(*value.as_number(), out); break;
    case Kind::String: out += py_str_repr(value.text()); break;
    case Kind::Array: append_array_repr(value.items(), out); break;
    case Kind::Object: append_object_repr(value.members(), out); break;
  }
}

}  // namespace

// The integer reads come before as_number, which answers for integers too but would round them:
// 9007199254740993 has no exact double. The 128-bit result has room for the whole unsigned 64-bit
// range.
i128 py_int_wide(const DynValue& value) {
  if (const auto number = value.as_int()) return *number;
  if (const auto number = value.as_uint()) return *number;
  if (const auto flag = value.as_bool()) return *flag;
  if (const auto number = value.as_number()) return py_int_from_float(*number);
  if (value.is_string()) return py_int_parse(value.text());
  throw type_error(
      fmt::format("int() argument must be a string, a bytes-like object or a real number, not '{}'",
                  value.type_name()));
}

i64 py_int(const DynValue& value) {
  if (const auto number = value.as_int()) return *number;
  try {
    return py_int_to_i64(py_int_wide(value));
  } catch (const Error& error) {
    // What is too large for 128 bits is reported like any other integer beyond 64.
    if (!error.message().starts_with("int too large for this port")) throw;
    throw overflow_error("int too large for this port (i64)");
  }
}

i64 py_int_or_zero(const DynValue& value) { return py_int_or(value, 0); }

// The fallback replaces every falsy value, a stored 0 included. A truthy value that does not read
// as an integer still throws.
i64 py_int_or(const DynValue& value, i64 fallback) {
  return value.truthy() ? py_int(value) : fallback;
}

std::optional<i64> try_int(const DynValue& value) noexcept {
  constexpr double kTwoToThe63 = 9223372036854775808.0;
  // An integer above the signed range leaves here as nothing, before the float path could take it.
  if (value.is_int()) return value.as_int();
  if (value.is_bool()) return value.truthy();
  if (value.is_string()) return try_parse_int(value.text());
  const auto number = value.as_number();
  // The range is checked first because casting a double that does not fit is undefined. -2^63 fits
  // and 2^63 does not, hence the uneven comparisons. The cast then drops the fraction: -2.9 gives
  // -2.
  if (!number || *number < -kTwoToThe63 || *number >= kTwoToThe63) return std::nullopt;
  return static_cast<i64>(*number);
}

// For callers that expect ValueError for a bad number: a TypeError passes through, and any other
// Error, such as an overflow, becomes a ValueError with the same message.
i64 py_int_to_i64_value(const DynValue& value) {
  try {
    return py_int(value);
  } catch (const Error& error) {
    if (error.kind() == "TypeError") throw;
    throw value_error(error.message());
  }
}

// as_number covers integers as well, rounding those that a double cannot hold, but not bools,
// which are read apart as 1.0 or 0.0.
double py_float(const DynValue& value) {
  if (const auto number = value.as_number()) return *number;
  if (const auto flag = value.as_bool()) return *flag;
  if (value.is_string()) return py_float_parse(value.text());
  throw type_error(fmt::format("float() argument must be a string or a real number, not '{}'",
                               value.type_name()));
}

double py_float_or(const DynValue& value, double fallback) {
  return value.truthy() ? py_float(value) : fallback;
}

std::optional<double> try_float(const DynValue& value) noexcept {
  if (value.is_bool()) return value.truthy();
  if (value.is_string()) return try_parse_float(value.text());
  return value.as_number();
}

// A text comes out bare only at the top; inside a list or an object append_repr writes it through
// py_str_repr.
std::string py_str(const DynValue& value) {
  return value.is_string() ? value.text() : py_repr(value);
}

std::string py_repr(const DynValue& value) {
  std::string text;
  append_repr(value, text);
  return text;
}

std::string py_str_or(const DynValue& value, std::string_view fallback) {
  return value.truthy() ? py_str(value) : std::string(fallback);
}

std::string py_str_or_empty(const DynValue& value) { return py_str_or(value, ""); }

// Falsy values give an empty text, so 0 becomes "" and not "0". The copy is made while the
// temporary that py_strip looks into is still alive.
std::string py_str_stripped(const DynValue& value) {
  return std::string(py_strip(py_str_or_empty(value)));
}

// The vector becomes a list value first, so 1 and 2 come out as "[1, 2]".
std::string py_int_list_repr(const std::vector<i64>& numbers) { return py_repr(numbers); }

}  // namespace velmor

// Writes the py_str form, so a text has no quotes and null shows as None.
fmt::format_context::iterator fmt::formatter<velmor::DynValue>::format(
    const velmor::DynValue& value, format_context& context) const {
  const std::string text = velmor::py_str(value);
  return std::copy(text.begin(), text.end(), context.out());
}
