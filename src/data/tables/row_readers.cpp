/*
 * Reads loosely typed lists into integers, dropping what does not convert; a value that cannot be
 * iterated gives an empty list.
 */
#include "data/tables/row_readers.h"

#include "core/value/value.h"
#include "data/tables/record_values.h"

namespace velmor::data {
namespace {

bool is_iterable(const DynValue& value) {
  return value.is_array() || value.is_object() || value.is_string();
}

}  // namespace

std::vector<i64> py_int_list(const DynValue& value) {
  std::vector<i64> numbers;
  if (!is_iterable(value)) return numbers;
  for (const DynValue& item : py_items(value)) {
    // An unreadable item leaves no gap, so positions can shift: 1, null, 3 becomes 1, 3 here and
    // 1, 0, 3 in py_int_or_zero_list.
    if (const auto number = try_int(item)) numbers.push_back(*number);
  }
  return numbers;
}

std::vector<i64> py_int_or_zero_list(const DynValue& value) {
  std::vector<i64> numbers;
  if (!is_iterable(value)) return numbers;
  for (const DynValue& item : py_items(value)) {
    if (const auto number = py_int_or_zero_opt(item)) numbers.push_back(*number);
  }
  return numbers;
}

}  // namespace velmor::data
