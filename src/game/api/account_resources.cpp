/*
 * Copies wallet data out of parsed replies into one AccountResources, on two separate paths.
 * resource_info_merge replaces cached records and takes item rows as they stand, so a count can
 * fall there. item_counts_absorb searches the whole reply and lets counts only rise, except for
 * item 95, which the reply's item list settles when there is one. The getters read what these two
 * have stored.
 */
#include "game/api/account_resources.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::game {
namespace {

constexpr i64 kAlarmClock = 95;

i64 count_of(const DynValue& value) { return std::max<i64>(try_int(value).value_or(0), 0); }

// The order of `keys` is their rank. The answer can refer into `object`, which must outlive it.
const DynValue& first_not_null(const DynValue& object,
                               std::initializer_list<std::string_view> keys) {
  for (const auto key : keys) {
    if (!object[key].is_null()) return object[key];
  }
  return DynValue::null();
}

void take_item_row(AccountResources& resources, const DynValue& row) {
  const auto id = try_int(row["item_id"]);
  const auto count = try_int(row["number"]);
  if (id && count) resources.items[*id] = *count;
}

void raise_item_counts(AccountResources& resources, const DynValue& value) {
  const auto id = try_int(first_not_null(value, {"item_id", "recover_item_id"}));
  if (id) {
    const auto count = try_int(
        first_not_null(value, {"number", "num", "item_num", "current_num", "recover_item_num"}));
    // A missing count compares below 0, so it is skipped like a negative one. With 5 held, a row
    // of 3 leaves 5 and a row of 8 makes it 8.
    if (count >= 0) resources.items[*id] = std::max(resources.item_count(*id), *count);
  }
  for (const auto& item : value.items()) raise_item_counts(resources, item);
  for (const auto& member : value.members()) raise_item_counts(resources, member.value);
}

}  // namespace

i64 AccountResources::item_count(i64 item_id) const { return value_or(items, item_id); }
i64 AccountResources::free_carats() const { return count_of(coin_info["fcoin"]); }
i64 AccountResources::paid_carats() const { return count_of(coin_info["coin"]); }

void resource_info_merge(AccountResources& resources, const DynValue& data) {
  for (const auto& [key, cached] : {std::pair{"rp_info", &resources.rp_info},
                                    {"tp_info", &resources.tp_info},
                                    {"coin_info", &resources.coin_info},
                                    {"common_define", &resources.common_define}}) {
    if (data[key].truthy()) *cached = data[key];
  }
  for (const DynValue* sale :
       {&data["limited_shop_info"], &data["single_mode_finish_common"]["limited_shop_info"]}) {
    // When both places carry a sale, the one from the career's finish wins, as it comes second.
    if (sale->is_object()) resources.limited_shop = *sale;
  }
  for (const auto* key : {"user_item", "user_item_array", "item_list"}) {
    // The value may be a single row or a list of rows, so both shapes are tried.
    take_item_row(resources, data[key]);
    for (const auto& row : data[key].items()) take_item_row(resources, row);
  }
}

void item_counts_absorb(AccountResources& resources, const DynValue& data) {
  raise_item_counts(resources, data);
  const DynArray* rows = data["item_list"].as_array();
  if (!rows) return;
  const auto clocks = std::ranges::find(
      *rows, kAlarmClock, [](const DynValue& row) { return try_int(row["item_id"]); });
  // Overrides the raise above: with 5 held and 2 listed, 2 remains, and a list without the item
  // gives 0.
  resources.items[kAlarmClock] = clocks == rows->end() ? 0 : count_of((*clocks)["number"]);
}

}  // namespace velmor::game
