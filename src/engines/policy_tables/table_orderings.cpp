/*
 * Gives lists one repeatable order and reads integers out of loosely typed values. Squares are
 * ordered through loose_int, so a malformed number takes a place instead of failing. Entries are
 * not moved themselves: their positions are sorted, with entry_id fetching the id and
 * entry_id_less comparing two of them. NaN ids are handled before that comparison, because
 * entry_id_less alone gives no consistent order for them.
 */
#include "engines/policy_tables/table_orderings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::engines {
namespace {

constexpr i64 kMaxI64 = std::numeric_limits<i64>::max();

// A null pointer, an entry that is no object and an object without "id" all give the null value,
// so they tie with one another and keep their order.
const DynValue& entry_id(const DynValue* entry) {
  if (entry == nullptr || !entry->is_object()) return DynValue::null();
  const DynValue* id = entry->find("id");
  return id ? *id : DynValue::null();
}

}  // namespace

i64 loose_int(const DynValue* value) {
  if (value == nullptr) return 0;
  if (const auto flag = value->as_bool()) return *flag ? 1 : 0;
  // An integer for which as_int has no value reads as the largest i64.
  if (value->is_int()) return value->as_int().value_or(kMaxI64);
  if (value->is_float()) return saturating_int(*value->as_number());
  if (const std::string* text = value->as_string()) {
    return parse_plain_int(str_trim(*text)).value_or(0);
  }
  return 0;
}

void sort_paths(std::vector<Path>& paths) {
  std::stable_sort(paths.begin(), paths.end(),
                   [](const Path& a, const Path& b) { return a.native() < b.native(); });
}

void sort_squares_by_num(std::vector<DynValue>& squares) {
  const auto number = [](const DynValue& square) {
    return square.is_object() ? loose_int(square.find("square_num")) : 0;
  };
  std::stable_sort(squares.begin(), squares.end(),
                   [&](const DynValue& a, const DynValue& b) { return number(a) < number(b); });
}

void sort_keyed_values(std::vector<std::pair<i64, DynValue>>& values) {
  std::stable_sort(values.begin(), values.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Compares the first number, then the second: (1, 9) comes before (2, 0).
void sort_i64_pairs_stable(std::vector<std::pair<i64, i64>>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end());
}

bool entry_id_less(const std::vector<const DynValue*>& entries, size_t i, size_t j) {
  const DynValue& a = entry_id(entries[i]);
  const DynValue& b = entry_id(entries[j]);
  const bool a_number = a.is_number();
  const bool b_number = b.is_number();
  if (a_number && b_number) {
    // Both ids are compared as doubles. Integers beyond 2^53 can round to the same double; they
    // then count as equal, and the stable sort leaves them in their incoming order.
    const double left = a.as_uint() ? static_cast<double>(*a.as_uint()) : *a.as_number();
    const double right = b.as_uint() ? static_cast<double>(*b.as_uint()) : *b.as_number();
    return left < right;
  }
  if (a_number != b_number) return a_number;
  // Text order, not numeric order: the string "10" comes before the string "9".
  return py_str(a) < py_str(b);
}

void sort_entries_by_id(std::vector<size_t>& positions,
                        const std::vector<const DynValue*>& entries) {
  // A NaN id compares with no number, which breaks the order's transitivity: give it a place of
  // its own after every number so that the sort stays well defined.
  const auto nan_id = [&](size_t position) {
    const DynValue& id = entry_id(entries[position]);
    return id.is_float() && std::isnan(*id.as_number());
  };
  // Ids 3, NaN, "a" and 1 come out as 1, 3, NaN, "a".
  std::stable_sort(positions.begin(), positions.end(), [&](size_t i, size_t j) {
    const bool i_nan = nan_id(i);
    const bool j_nan = nan_id(j);
    if (i_nan || j_nan) {
      const bool j_number = entry_id(entries[j]).is_number();
      const bool i_number = entry_id(entries[i]).is_number();
      // Two NaN ids must be equal in both directions, or the comparison would not be a strict weak
      // ordering.
      if (i_nan && j_nan) return false;
      if (i_nan) return !j_number;  // before the non-numbers, after the numbers
      // Here only j is NaN, so i goes first exactly when it is a number.
      return i_number;
    }
    return entry_id_less(entries, i, j);
  });
}

void sort_text_lines(std::vector<std::string>& lines) {
  // std::string compares its bytes as unsigned char.
  std::sort(lines.begin(), lines.end());
}

}  // namespace velmor::engines
