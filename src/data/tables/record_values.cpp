/*
 * Reads single values out of loosely typed records. The integer readers differ in which bad input
 * becomes 0, nothing or an exception, and the character lookup builds on them. The remaining
 * functions pick labels, bond points and names, and put rows or names in a settled order.
 */
#include "data/tables/record_values.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"

namespace velmor::data {

std::optional<i64> readable_int(const DynValue& value) {
  try {
    return py_int_or_zero(value);
  } catch (const Error& error) {
    // Other kinds of error pass through, also for callers of int_or_zero_lenient.
    if (!is_one_of(error.kind(), "TypeError", "ValueError")) throw;
    return std::nullopt;
  }
}

i64 int_or_zero_lenient(const DynValue& value) { return readable_int(value).value_or(0); }

std::optional<i64> py_int_or_zero_opt(const DynValue& value) {
  // A falsy value such as null never reaches the conversion, so it gives 0 and not nothing.
  return value.truthy() ? try_int(value) : 0;
}

CharaCards::CharaCards(const DynValue& cards) {
  for (const auto& member : cards.members()) {
    const i64 card_id = int_or_zero_lenient(member.key);
    // Keys that are no number read as 0 and are skipped. try_emplace keeps the first card met for
    // a character; a later one does not replace it.
    if (card_id != 0) first_card_.try_emplace(chara_id_of_card(card_id), card_id);
  }
}

i64 CharaCards::chara_card_id(const DynValue& chara_id) const {
  const i64 chara = py_int_or_zero(chara_id);
  if (const i64* card_id = find_in(first_card_, chara)) return *card_id;
  // The product is formed in 128 bits so that it cannot wrap before it is narrowed.
  return py_int_to_i64(i128{chara} * kCardsPerChara + 1);
}

DynValue card_label(const DynValue& card_id, const DynValue& labels) {
  if (!card_id.truthy()) return "Unknown";
  const std::string key = py_str(card_id);
  const DynValue* label = labels.find(key);
  return label ? *label : DynValue("Card " + key);
}

const DynValue& love_point_value(const DynValue& record) {
  // Only null moves on to the next name, so a "love_point" of 0 is returned as it is. The result
  // can refer into `record` and must not outlive it.
  for (const std::string_view key : {"love_point", "love_point_num", "love"}) {
    if (!record[key].is_null()) return record[key];
  }
  return DynValue::null();
}

void bond_rows_sort(DynArray& rows) {
  // The comparison stores its error here instead of throwing, as an exception in mid-sort could
  // leave the rows half moved.
  std::optional<Error> error;
  std::ranges::stable_sort(rows, [&](const DynValue& a, const DynValue& b) {
    return level_points_name_order(a, b, error);
  });
  if (error) throw *error;
}

DynValue display_name(const DynValue& value) {
  if (!value.is_object()) return value;
  return value["name"].truthy() ? value["name"] : DynValue("");
}

DynArray distinct_sorted_names(const DynValue& table) {
  DynArray names;
  for (const auto& member : table.members()) {
    const DynValue name = display_name(member.value);
    if (!name.truthy()) continue;
    // Arrays and objects are refused as a Python set would refuse them, and one such name ends the
    // whole call.
    if (name.is_array() || name.is_object()) {
      throw type_error(fmt::format("unhashable type: '{}'", name.type_name()));
    }
    push_unique(names, name);
  }
  py_sort(names);
  return names;
}

}  // namespace velmor::data
