/*
 * Reads numbers, table keys and options out of loosely typed event data. `int_of_value` gives
 * nothing for a value that is not whole, which lets the option helpers fall back to a position.
 * `option_keys` yields the keys by which `option_rows_select` finds reward rows, while
 * `option_send_key` yields the answer, and the two can differ for the same option.
 */
#include "career/events/event_options.h"

#include <cmath>
#include <set>

#include "core/value/value.h"
#include "core/value/whole_number.h"

namespace velmor::career {
namespace {

// Just inside the range of a 64-bit integer.
constexpr double kLargestWholeFloat = 9e18;

}  // namespace

std::optional<i64> int_of_value(const DynValue& value) {
  if (!value.is_float()) return whole_number_of(value);
  const double number = *value.as_number();
  // 3.0 passes and 3.5 does not. The size is tested before the cast, because casting a double
  // beyond the integer's range is undefined; NaN fails the first test, as it differs from itself.
  if (number != std::trunc(number) || std::abs(number) >= kLargestWholeFloat) return std::nullopt;
  return static_cast<i64>(number);
}

std::optional<double> number_of_value(const DynValue& value) {
  const std::optional<double> number =
      value.is_string() ? try_parse_float(value.text()) : value.as_number();
  return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<std::string> value_key_text(const DynValue& value) {
  if (!value.is_string() && !value.is_number()) return std::nullopt;
  return py_str(value);
}

const DynArray& event_choice_list(const DynValue& event) {
  const DynValue& contents = event["event_contents_info"];
  if (!contents.is_null() && !contents.is_object()) {
    throw value_error("event_contents_info is not an object");
  }
  const DynValue& options = contents["choice_array"];
  if (!options.is_null() && !options.is_array()) throw value_error("choice_array is not a list");
  return options.items();
}

std::vector<i64> option_keys(const DynArray& options) {
  std::vector<i64> keys;
  for (const DynValue& option : options) {
    keys.push_back(int_of_value(option["select_index"]).value_or(std::ssize(keys) + 1));
  }
  // A smaller set means that two options share a key and their rows could not be told apart. All
  // keys are then replaced, not just the clashing ones.
  if (std::set(keys.begin(), keys.end()).size() < keys.size()) {
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = option_send_key(options, i + 1);
  }
  return keys;
}

i64 option_send_key(const DynArray& options, size_t position) {
  for (const std::string_view member : {"gain_select_id_index", "select_index"}) {
    const i64 key = int_of_value(options.at(position - 1)[member]).value_or(0);
    // Zero and negative keys count as absent: a gain_select_id_index of 0 beside a select_index of
    // 2 sends 2.
    if (key > 0) return key;
  }
  return static_cast<i64>(position);
}

// The pointers lead into `reward_rows`, which must outlive them.
std::vector<const DynValue*> option_rows_select(const DynArray& reward_rows, i64 key) {
  std::vector<const DynValue*> rows;
  for (const DynValue& row : reward_rows) {
    const DynValue& index = row["select_index"];
    // A row without an index belongs to key 1. An unreadable index gives an empty optional, which
    // equals no key.
    if (row.is_object() && (index.is_null() ? 1 : int_of_value(index)) == key) rows.push_back(&row);
  }
  return rows;
}

}  // namespace velmor::career
