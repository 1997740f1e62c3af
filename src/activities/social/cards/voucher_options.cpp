/*
 * Finds one exchange option among the vouchers, walking them in order and stopping at the first
 * whose id matches. The result is a copy of the option with the voucher's key, as an integer, and
 * its name added, so the record can be used without the nested list.
 */
#include "activities/social/cards/voucher_options.h"

#include "activities/social/common/action_args.h"
#include "core/text/numbers.h"
#include "core/value/value.h"

namespace velmor::activities {

std::optional<DynValue> voucher_option_find(const DynValue& vouchers, const DynValue& exchange_id) {
  const auto wanted = try_int(exchange_id);
  if (!wanted || !vouchers.is_object()) return std::nullopt;
  for (const auto& [key, voucher] : *vouchers.as_object()) {
    const DynValue& options = voucher.is_object() ? voucher["options"] : DynValue();
    if (!options.truthy()) continue;
    const auto listed = attempt([&] { return py_list(options); });
    if (!listed) return std::nullopt;
    for (const DynValue& option : *listed) {
      const DynValue& id = option.is_object() ? option["exchange_id"] : DynValue();
      const auto option_id = id.truthy() ? try_int(id) : std::optional<i64>(0);
      // An unreadable id before the match ends the search with nothing, rather than being passed
      // over; a missing id counts as 0.
      if (!option_id) return std::nullopt;
      if (*option_id != *wanted) continue;
      const auto item_id = try_parse_int(key);
      if (!item_id) return std::nullopt;
      DynValue record = dict_copy_or_empty(option.is_object() ? option : DynValue());
      record.set("item_id", *item_id);
      record.set("voucher", voucher["name"].truthy() ? voucher["name"] : DynValue(""));
      return record;
    }
  }
  return std::nullopt;
}

}  // namespace velmor::activities
