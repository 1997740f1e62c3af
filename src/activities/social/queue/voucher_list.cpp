/*
 * Joins the catalog's voucher table with an account's held items and owned trainees. It collects
 * the owned ids, orders the vouchers by numeric id and skips those not held, then filters each
 * one's options by date and marks the trainees already owned. The inputs are only read; the marks
 * go on copies of the options.
 */
#include "activities/social/queue/voucher_list.h"

#include <algorithm>
#include <set>

#include "activities/social/common/social_values.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// An option stays offered for a day after its end.
constexpr i64 kOfferGrace = 86'400;

DynArray listed(const DynValue& value) { return value.truthy() ? py_list(value) : DynArray{}; }

}  // namespace

DynValue trainee_voucher_list(const GameCatalog& catalog, const DynValue& held_items,
                              const DynValue& owned_trainees, double now) {
  std::set<i64> owned;
  for (const DynValue& id : listed(owned_trainees)) owned.insert(value_to_i64(id));
  DynArray vouchers;
  if (!catalog.trainee_vouchers.is_object()) return vouchers;
  std::vector<std::pair<i64, const DynValue*>> ordered;
  for (const auto& [key, voucher] : catalog.trainee_vouchers.members()) {
    // The pointers refer into the catalog, which must stay unchanged until the loop below ends.
    ordered.emplace_back(value_to_i64(DynValue(key)), &voucher);
  }
  // The keys are text, where "10" sorts before "9"; the numeric id puts 9 first.
  std::ranges::stable_sort(ordered, {}, &std::pair<i64, const DynValue*>::first);
  for (const auto& [id, voucher] : ordered) {
    const i64 held = value_to_i64_or_zero(value_get(held_items, std::to_string(id)));
    if (held < 1) continue;
    DynArray options;
    for (const DynValue& option : listed(value_get(*voucher, "options"))) {
      const i64 start = value_to_i64_or_zero(value_get(option, "start"));
      const DynValue& end_value = value_get(option, "end");
      const i64 end = value_to_i64_or_zero(end_value);
      const bool offered = start <= now && now <= static_cast<double>(end + kOfferGrace);
      // An end of 1,000,000 keeps the option until 1,086,400. An option without an end is kept
      // whatever its start.
      if (!offered && end_value.truthy()) continue;
      DynValue listed_option = option.is_object() ? option : DynValue(DynObject{});
      // Unlike the dates, the card id has no fallback to zero.
      const i64 card = value_to_i64(listed_option["card_id"]);
      listed_option.set("owned", owned.contains(card));
      options.push_back(std::move(listed_option));
    }
    const DynValue& name = (*voucher)["name"];
    const DynValue& about = (*voucher)["about"];
    // A voucher whose options were all filtered out is still listed, with an empty array.
    vouchers.push_back(
        DynObject{{"item_id", id},
                  {"name", name.truthy() ? name : DynValue("Voucher " + std::to_string(id))},
                  {"about", about.truthy() ? about : DynValue("")},
                  {"count", held},
                  {"options", std::move(options)}});
  }
  return vouchers;
}

}  // namespace velmor::activities
