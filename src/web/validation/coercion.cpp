#include "web/validation/coercion.h"

#include <cmath>

#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/text/text.h"

namespace velmor::web {
namespace {

using Kind = DetailValue::Kind;
using enum InputFault;

constexpr size_t kMaxIntegerLength = 4300;
constexpr double kBeyond64Bits = 0x1p63;

DetailValue of_bool(bool flag) { return {.kind = Kind::Bool, .flag = flag}; }
DetailValue of_int(i64 integer) { return {.kind = Kind::Int, .integer = integer}; }
DetailValue of_float(double number) { return {.kind = Kind::Float, .number = number}; }

bool is_whole(double number) { return std::trunc(number) == number; }

bool underscores_are_inner(std::string_view text) {
  return !text.starts_with('_') && !text.ends_with('_') && !contains(text, "__");
}

std::string without_underscores(std::string_view text) { return replace_all(text, "_", ""); }

std::string_view without_sign(std::string_view text) {
  return text.starts_with('+') || text.starts_with('-') ? text.substr(1) : text;
}

// Booleans.

Coerced lax_bool_parse(std::string_view text) {
  const std::string word = to_lower(text);
  if (is_one_of(word, "0", "f", "n", "no", "off", "false")) return of_bool(false);
  if (is_one_of(word, "1", "t", "y", "on", "yes", "true")) return of_bool(true);
  return BoolParsing;
}

Coerced bool_from_float(double number, Dialect dialect) {
  if (number == 0 || number == 1) return of_bool(number == 1);
  const bool is_integer = is_whole(number) && std::abs(number) < kBeyond64Bits;
  return is_integer && dialect != Dialect::Career ? BoolParsing : BoolType;
}

// Integers.

// Where the dialects differ about an integer that is written as text.
struct IntegerGrammar {
  bool bare_point = false;             // "12."
  bool underscore_after_sign = false;  // "-_5"
  bool limits_text = false;            // The whole text counts toward the length limit,
  bool limits_digits = false;          // or only its digits.
  bool needs_64_bits = false;
};

IntegerGrammar integer_grammar(Dialect dialect) {
  switch (dialect) {
    case Dialect::Core:
      return {.bare_point = true, .underscore_after_sign = true, .limits_text = true};
    case Dialect::Career: return {.limits_digits = true};
    case Dialect::Data: return {.bare_point = true, .needs_64_bits = true};
    case Dialect::Automation: break;
  }
  return {.limits_text = true};
}

// The digits of the integer, when the text is one. A fraction of zeros may follow it.
std::optional<std::string> integer_digits(std::string_view text, const IntegerGrammar& grammar) {
  if (const size_t point = text.find('.'); point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    if (fraction.empty() && !grammar.bare_point) return std::nullopt;
    if (!lstrip_chars(fraction, "0").empty()) return std::nullopt;
    text = text.substr(0, point);
  }
  const std::string_view magnitude = without_sign(text);
  if (!underscores_are_inner(grammar.underscore_after_sign ? text : magnitude)) return std::nullopt;

  std::string digits = without_underscores(magnitude);
  if (!is_ascii_digits(digits)) return std::nullopt;
  return digits;
}

Coerced lax_int_parse(std::string_view given, const IntegerGrammar& grammar) {
  const std::string_view text = str_trim(given);
  if (grammar.limits_text && text.size() > kMaxIntegerLength) return IntParsingSize;
  const auto digits = integer_digits(text, grammar);
  if (!digits) return IntParsing;
  if (grammar.limits_digits && digits->size() > kMaxIntegerLength) return IntParsingSize;

  const std::string_view significant = lstrip_chars(*digits, "0");
  if (significant.empty()) return of_int(0);
  std::string normal = (text.starts_with('-') ? "-" : "") + std::string(significant);
  if (const auto integer = parse_plain_int(normal)) return of_int(*integer);
  if (grammar.needs_64_bits) return IntParsingSize;
  return DetailValue{.kind = Kind::NumberText, .text = std::move(normal)};
}

Coerced int_from_float(double number) {
  if (!std::isfinite(number)) return FiniteNumber;
  if (!is_whole(number)) return IntFromFloat;
  if (std::abs(number) >= kBeyond64Bits) return IntParsingSize;
  return of_int(static_cast<i64>(number));
}

// Numbers.

// ASCII, with "_" only between two digits.
std::optional<double> grouped_decimal(std::string_view text) {
  if (!is_ascii(text) || text != py_strip(text)) return std::nullopt;
  return try_parse_float(text);
}

std::optional<double> plain_decimal(std::string_view text) {
  return contains(text, "_") ? std::nullopt : grouped_decimal(text);
}

std::optional<double> float_from_text(std::string_view text, Dialect dialect) {
  if (dialect != Dialect::Automation) return grouped_decimal(str_trim(text));
  if (const auto number = plain_decimal(str_trim(text))) return number;
  return underscores_are_inner(text) ? plain_decimal(without_underscores(text)) : std::nullopt;
}

}  // namespace

Coerced coerce_bool(const DetailValue& value, Dialect dialect) {
  switch (value.kind) {
    case Kind::Bool: return value;
    case Kind::Int:
      return is_one_of(value.integer, 0, 1) ? Coerced(of_bool(value.integer == 1)) : BoolParsing;
    case Kind::NumberText: return dialect == Dialect::Automation ? BoolType : BoolParsing;
    case Kind::Float: return bool_from_float(value.number, dialect);
    case Kind::String: return lax_bool_parse(value.text);
    default: return BoolType;
  }
}

Coerced coerce_int(const DetailValue& value, Dialect dialect) {
  const IntegerGrammar grammar = integer_grammar(dialect);
  switch (value.kind) {
    case Kind::Bool: return of_int(value.flag);
    case Kind::Int: return value;
    case Kind::NumberText: return grammar.needs_64_bits ? Coerced(IntParsingSize) : value;
    case Kind::Float: return int_from_float(value.number);
    case Kind::String: return lax_int_parse(value.text, grammar);
    default: return IntType;
  }
}

Coerced coerce_float(const DetailValue& value, Dialect dialect) {
  switch (value.kind) {
    case Kind::Bool: return of_float(value.flag);
    case Kind::Int: return of_float(static_cast<double>(value.integer));
    case Kind::NumberText: {
      const auto number = plain_decimal(value.text);
      return number && std::isfinite(*number) ? Coerced(of_float(*number)) : FloatType;
    }
    case Kind::Float: return value;
    case Kind::String: {
      const auto number = float_from_text(value.text, dialect);
      return number ? Coerced(of_float(*number)) : FloatParsing;
    }
    default: return FloatType;
  }
}

}  // namespace velmor::web
