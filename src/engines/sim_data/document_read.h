// How the fitted documents that ship with the program are read: a JSON text whose syntax error
// names the document, and the number rules they share (an integer is a JSON integer that fits 64
// signed bits; anything else reads as absent).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "platform/types.h"

namespace velmor::engines {

// "<prefix><message> at line <n> column <m>" on a syntax error.
Outcome<DynValue> document_parse(std::string_view text, std::string_view prefix);

std::optional<i64> whole_number(const DynValue& value);
i64 whole_or_zero(const DynValue& value);
// Any JSON number as a double; anything else `fallback`.
double number_or(const DynValue& value, double fallback);
// The whole numbers of a list (others read as 0); not a list: empty.
std::vector<i64> int_list_or_zeros(const DynValue& list);
// The numbers of a list as doubles, others skipped.
std::vector<double> number_list(const DynValue& list);
// An optional sign and one or more digits that fit 64 signed bits.
std::optional<i64> parse_decimal(std::string_view text);
// The integer-parse texts of a key that does not read ("invalid digit found in string", ...).
Outcome<i64> parse_key(std::string_view text);

}  // namespace velmor::engines
