// Numbers from text and text from numbers, by the script language's rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor {

// int(text): white space, a sign, "_" between digits and Unicode digits are accepted.
i128 py_int_parse(std::string_view text);
// int(number): cut toward zero. NaN and the infinities throw.
i128 py_int_from_float(double number);
// OverflowError outside 64 bits.
i64 py_int_to_i64(i128 number);
// float(text)
double py_float_parse(std::string_view text);
// The two parsers with nothing in place of an error.
std::optional<i64> try_parse_int(std::string_view text) noexcept;
std::optional<double> try_parse_float(std::string_view text) noexcept;
// An optional sign and ASCII digits, and nothing else.
std::optional<i64> parse_plain_int(std::string_view text) noexcept;

// Cut toward zero and held to the 64-bit range; NaN gives 0.
i64 saturating_int(double number) noexcept;
// round(number, decimals) and round(number): a tie goes to the even digit.
double py_round(double number, int decimals);
i64 py_round_to_int(double number) noexcept;
// a // b and a % b, rounding toward minus infinity.
i64 floor_div(i64 a, i64 b) noexcept;
i64 floor_mod(i64 a, i64 b) noexcept;

// The shortest text that reads back exactly: "2.0", "0.1", "1e+16".
std::string py_float_repr(double number);
void append_float_repr(double number, std::string& out);
// Six significant digits, as "%g": "2", "123457".
std::string py_float_str(double number);
// "1,234,567"
std::string with_thousands(i64 number);

}  // namespace velmor
