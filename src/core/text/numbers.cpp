/*
 * Parses integers and floating-point numbers from text, converts and rounds between the numeric
 * types, and writes numbers as text. The try_ parsers first attempt from_chars on the raw text and
 * only then the tolerant route: number_text_of normalises the characters and takes off sign and
 * underscores, then integer_of or magnitude_of computes the value. The integer parser that throws
 * uses the tolerant route directly, so that it can tell bad syntax from a number that is too
 * large. Integers are gathered in 128 bits and narrowed afterwards.
 */
#include "core/text/numbers.h"

#include <fmt/core.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/error.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor {
namespace {

constexpr i64 kMinInt = std::numeric_limits<i64>::min();
constexpr i64 kMaxInt = std::numeric_limits<i64>::max();
// All ones shifted right by one: 2^127 - 1.
constexpr i128 kMaxWide = static_cast<i128>(~u128{0} >> 1);
constexpr double kInfinity = std::numeric_limits<double>::infinity();

Error int_too_large_error() { return overflow_error("int too large for this port"); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Unicode digits and spaces in ASCII; any other character beyond ASCII spoils the number.
std::string numeric_text_to_ascii(std::string_view text) {
  std::string ascii;
  for (size_t at = 0; at < text.size();) {
    const char32_t character = utf8_next(text, at);
    if (character < 0x7F) {
      ascii += static_cast<char>(character);
    } else if (char_is_space(character)) {
      ascii += ' ';
    } else if (const auto digit = char_decimal_value(character)) {
      ascii += static_cast<char>('0' + *digit);
    } else {
      // No later check accepts a '?', so the text is refused there and the rest need not be read.
      return ascii += '?';
    }
  }
  return ascii;
}

// The sign is kept apart, so that the magnitude can be checked and computed without it.
struct NumberText {
  bool negative = false;
  std::string magnitude;  // Without the sign and the underscores.
};

// Nothing when an underscore does not stand between two digits.
std::optional<NumberText> number_text_of(std::string_view text) {
  const std::string ascii = numeric_text_to_ascii(text);
  std::string_view rest = strip_ascii_whitespace(ascii);
  NumberText number{.negative = rest.starts_with('-')};
  // Takes off one sign only. With "--5" the second stays in the magnitude, where both the integer
  // and the float check refuse it.
  if (number.negative || rest.starts_with('+')) rest.remove_prefix(1);
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '_') {
      // "1_000" becomes "1000", while "_1", "1_" and "1__0" give nothing. Other characters are
      // copied unchecked; the callers judge them.
      number.magnitude += rest[i];
    } else if (i == 0 || i + 1 == rest.size() || !is_digit(rest[i - 1]) || !is_digit(rest[i + 1])) {
      return std::nullopt;
    }
  }
  return number;
}

std::optional<NumberText> integer_text_of(std::string_view text) {
  auto number = number_text_of(text);
  // An empty magnitude, as from "" or "-", fails the digit test too.
  if (!number || !is_ascii_digits(number->magnitude)) return std::nullopt;
  return number;
}

// Nothing beyond 128 bits.
std::optional<i128> integer_of(const NumberText& number) {
  i128 magnitude = 0;
  for (const char digit : number.magnitude) {
    // Tested before multiplying, since signed overflow is undefined. The limit is the same for
    // both signs, so negating the result below cannot overflow.
    if (magnitude > (kMaxWide - (digit - '0')) / 10) return std::nullopt;
    magnitude = magnitude * 10 + (digit - '0');
  }
  return number.negative ? -magnitude : magnitude;
}

std::optional<double> magnitude_of(const std::string& text) {
  const std::string lowered = ascii_lower(text);
  if (lowered == "inf" || lowered == "infinity") return kInfinity;
  if (lowered == "nan") return std::numeric_limits<double>::quiet_NaN();
  // Keeps from_chars from taking a second sign, or forms such as "nan(1)" that the comparisons
  // above did not accept.
  if (text.empty() || !(is_digit(text[0]) || text[0] == '.')) return std::nullopt;

  double magnitude = 0;
  // Even when the value is out of range, `end` stands behind the whole number. So "1e999" passes
  // the next check and strtod makes it infinity, while "1e-999" becomes 0.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (end != text.data() + text.size()) return std::nullopt;
  // from_chars does not say on which side of the range the number fell.
  return failure == std::errc() ? magnitude : std::strtod(text.c_str(), nullptr);
}

}  // namespace

i128 py_int_parse(std::string_view text) {
  constexpr size_t kShownCharacters = 200;
  const auto number = integer_text_of(text);
  if (!number) {
    // The limit applies to the quoted form, its opening quote and escapes included.
    throw value_error(fmt::format("invalid literal for int() with base 10: {}",
                                  py_str_prefix(py_str_repr(text), kShownCharacters)));
  }
  if (const auto integer = integer_of(*number)) return *integer;
  throw int_too_large_error();
}

i128 py_int_from_float(double number) {
  // Slightly below 2^127, about 1.7014e38. A cast from beyond the range of i128 would be
  // undefined, as it would for NaN and the infinities, which are sorted out first for their own
  // messages.
  constexpr double kLargestWide = 1.7e38;
  if (std::isnan(number)) throw value_error("cannot convert float NaN to integer");
  if (std::isinf(number)) throw overflow_error("cannot convert float infinity to integer");
  if (std::abs(number) >= kLargestWide) throw int_too_large_error();
  return static_cast<i128>(number);
}

i64 py_int_to_i64(i128 number) {
  if (number < kMinInt || number > kMaxInt)
    throw overflow_error("int too large for this port (i64)");
  return static_cast<i64>(number);
}

double py_float_parse(std::string_view text) {
  if (const auto number = try_parse_float(text)) return *number;
  throw value_error("could not convert string to float: " + py_str_repr(text));
}

std::optional<i64> try_parse_int(std::string_view text) noexcept {
  // The plain form needs no string to be built. What it refuses, such as " 1_000 ", gets the
  // tolerant route, and so does a number beyond 64 bits, which the range check then turns away.
  if (const auto plain = parse_plain_int(text)) return plain;
  const auto number = integer_text_of(text);
  const auto integer = number ? integer_of(*number) : std::nullopt;
  if (!integer || *integer < kMinInt || *integer > kMaxInt) return std::nullopt;
  return static_cast<i64>(*integer);
}

std::optional<double> try_parse_float(std::string_view text) noexcept {
  // Nearly every text is a plain decimal number.
  double plain = 0;
  const auto [end, failure] = std::from_chars(text.begin(), text.end(), plain);
  // from_chars also reads "inf" and "nan(1)"; being not finite, they go on to number_text_of and
  // magnitude_of, which accept the first and refuse the second.
  if (failure == std::errc() && end == text.end() && std::isfinite(plain)) return plain;

  const auto number = number_text_of(text);
  const auto magnitude = number ? magnitude_of(number->magnitude) : std::nullopt;
  if (!magnitude) return std::nullopt;
  return number->negative ? -*magnitude : *magnitude;
}

std::optional<i64> parse_plain_int(std::string_view text) noexcept {
  // from_chars takes a '-' but no '+'. In "+-5" the plus is left in place, so that the text fails
  // instead of reading as -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  i64 number = 0;
  const auto [end, failure] = std::from_chars(text.begin(), text.end(), number);
  if (failure != std::errc() || end != text.end()) return std::nullopt;
  return number;
}

i64 saturating_int(double number) noexcept {
  // NaN must go first: both comparisons below are false for it, and the cast would be undefined.
  if (std::isnan(number)) return 0;
  if (number <= static_cast<double>(kMinInt)) return kMinInt;
  // As a double, kMaxInt rounds up to 2^63, so `>=` is needed: 2^63 itself does not fit, but the
  // next smaller double does.
  if (number >= static_cast<double>(kMaxInt)) return kMaxInt;
  return static_cast<i64>(number);
}

double py_round(double number, int decimals) {
  // Through the decimal text, since scaling by a power of ten would round twice.
  std::array<char, 400> text;
  const auto [end, failure] =
      std::to_chars(text.begin(), text.end(), number, std::chars_format::fixed, decimals);
  if (failure == std::errc() && std::isfinite(number)) std::from_chars(text.begin(), end, number);
  return number;
}

// In the default rounding mode nearbyint takes ties to the even side: 2.5 gives 2 and 3.5 gives 4.
i64 py_round_to_int(double number) noexcept { return saturating_int(std::nearbyint(number)); }

// C++ cuts toward zero, so one is taken off when there is a remainder and the signs differ: -7 / 2
// is -3, which becomes -4. `b` must not be 0, nor -1 when `a` is kMinInt.
i64 floor_div(i64 a, i64 b) noexcept { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// The result takes the sign of `b`: for -7 and 2 the remainder -1 becomes 1. With floor_div it
// keeps a == b * quotient + rest, under the same preconditions.
i64 floor_mod(i64 a, i64 b) noexcept {
  const i64 rest = a % b;
  return rest != 0 && (rest < 0) != (b < 0) ? rest + b : rest;
}

std::string py_float_repr(double number) {
  std::string text;
  append_float_repr(number, text);
  return text;
}

void append_float_repr(double number, std::string& out) {
  // Written by hand because to_chars may show the sign of a NaN.
  if (std::isnan(number)) {
    out += "nan";
    return;
  }
  const double size = std::abs(number);
  // Zero is named apart, since it lies below 1e-4 and would come out in scientific form.
  const bool fixed = size == 0 || (size >= 1e-4 && size < 1e16);
  std::array<char, 32> buffer;
  const std::string_view text(buffer.begin(), std::to_chars(buffer.begin(), buffer.end(), number,
                                                            fixed ? std::chars_format::fixed
                                                                  : std::chars_format::scientific)
                                                  .ptr);
  out += text;
  // Marks whole numbers as floating point, "2" to "2.0". Infinity is not `fixed`, so it stays
  // "inf".
  if (fixed && text.find('.') == text.npos) out += ".0";
}

std::string py_float_str(double number) {
  return std::isnan(number) ? "nan" : fmt::format("{:g}", number);
}

std::string with_thousands(i64 number) {
  std::string text = std::to_string(number);
  const size_t first_digit = number < 0 ? 1 : 0;
  // Goes from right to left, so an insertion never moves a place still to come. Counting from
  // `first_digit` keeps -123 from becoming "-,123".
  for (size_t end = text.size(); end > first_digit + 3; end -= 3) text.insert(end - 3, 1, ',');
  return text;
}

}  // namespace velmor
