// Small readings of game-data records that the dashboard's builders share.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/value/dyn_value.h"

namespace velmor::data {

// int(value or 0), with nothing for what is no number. A number beyond 64 bits still throws.
std::optional<i64> readable_int(const DynValue& value);
// Likewise, with 0 for what is no number.
i64 int_or_zero_lenient(const DynValue& value);
// int(value or 0), with nothing in place of any error.
std::optional<i64> py_int_or_zero_opt(const DynValue& value);

// Finds a trainee card for a character: the first one that a table keyed by card id lists.
class CharaCards {
 public:
  explicit CharaCards(const DynValue& cards);

  // A character without a listed card gets the id that its first card would have.
  i64 chara_card_id(const DynValue& chara_id) const;

 private:
  std::unordered_map<i64, i64> first_card_;
};

// The card's entry in `labels`; else "Card <id>", or "Unknown" for a falsy id.
DynValue card_label(const DynValue& card_id, const DynValue& labels);

// The bond points of a record, under whichever name the game gave them; null without any.
const DynValue& love_point_value(const DynValue& record);

// The rows of the bond page: the highest level first, then the most points, then by name. Names
// that cannot be compared still leave the rows sorted, and then throw TypeError.
void bond_rows_sort(DynArray& rows);

// An object's "name" (or the empty text); any other value as it is.
DynValue display_name(const DynValue& value);
// The distinct truthy display names of an object's members, sorted.
DynArray distinct_sorted_names(const DynValue& table);

}  // namespace velmor::data
