/*
 * Condenses one purchase attempt for the career log: whether it went through, a numeric code taken
 * from the error text, and what its rows cost together. Absent or falsy input ends as null, zero
 * or an empty list.
 */
#include "career/purchases/purchase_records.h"

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr i64 kAcceptedCode = 1;
constexpr i64 kKnownRefusalCodes[] = {201, 202, 205, 208, 394, 709};

// Colons and commas count as blanks, so "error:205, turn 31" gives the words error, 205, turn and
// 31, and answers 205. Numbers outside the table are passed over.
std::optional<i64> result_code_in(std::string_view error) {
  const std::string spaced = replace_all(replace_all(error, ":", " "), ",", " ");
  for (const std::string_view word : py_str_split(spaced)) {
    const auto code = py_str_isdigit(word) ? try_parse_int(word) : std::nullopt;
    if (code && contains(kKnownRefusalCodes, *code)) return code;
  }
  return std::nullopt;
}

}  // namespace

DynValue purchase_result_summary(const DynValue& result) {
  const std::string error = py_str_or_empty(result.get("error"));
  const bool ok = result["result"].text() == "ok";
  return DynObject{{"ok", ok},
                   {"result_code", ok ? kAcceptedCode : result_code_in(error)},
                   {"error", error.empty() ? DynValue() : DynValue(error)}};
}

i64 purchase_total_cost(const DynValue& rows) {
  i64 total = 0;
  for (const DynValue& row : py_items(rows)) {
    // A row without a cost adds zero, and a huge sum stays at the limit.
    total = saturating_add(total, py_int_or_zero(row.get("cost")));
  }
  return total;
}

DynValue list_or_empty(const DynValue& attempt, std::string_view key) {
  return py_or(attempt[key], DynArray{});
}

}  // namespace velmor::career
