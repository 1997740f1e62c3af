/*
 * Sells part of a held item, or counts the kinds held, and reports through one result record. A
 * sale cuts the wanted count to what is held and, on a repeated entry, to what the stored target
 * still allows. It then writes the remaining count to the entry before it calls the game. Both
 * actions set items_changed first, so even a refused sale leaves it set.
 */
#include "activities/social/actions/item_actions.h"

#include <algorithm>

#include "activities/social/cards/vouchers.h"
#include "activities/social/common/action_args.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "core/text/numbers.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr i64 kMonies = 59;

}  // namespace

void item_sell(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  context.items_changed = true;
  const i64 item = value_to_i64(dict_get_required(args, "item_id"));
  const DynValue entry = json_get_by_id_key(context.catalog.item_catalog, item);
  const i64 price = value_to_i64_or_zero(entry["sell_price"]);
  const std::string name =
      entry["name"].truthy() ? py_str(entry["name"]) : fmt::format("item {}", item);
  if (price <= 0) {
    social_action_result(context, action, false, name + " cannot be sold");
    return;
  }
  const i64 held = context.api.item_count(item);
  i64 selling = std::min(value_to_i64_or_zero(args["count"]), held);
  // A stored target limits a repeat. With 12 held and a count of 5, the first run stores 7; a
  // repeat that finds 7 held gets min(5, 7 - 7) = 0 and reports success. A target of 0 still
  // counts as one, because the test is on the optional and not on its number.
  if (const auto target = action["sell_target"].as_int();
      action["sell_target"].is_int() && target) {
    selling = std::min(selling, held - *target);
    if (selling <= 0) {
      social_action_result(
          context, action, true,
          fmt::format("{} was already sold down to {} by an earlier visit", name, *target));
      return;
    }
  } else if (selling <= 0) {
    social_action_result(context, action, false, fmt::format("no {} left to sell", name));
    return;
  }
  queued_sell_target_set(context, action, held - selling);
  const i64 monies_before = context.api.item_count(kMonies);
  context.api.sell_item(item, selling, held);
  i64 gained = context.api.item_count(kMonies) - monies_before;
  // The gain is the difference between two Monies counts. If the count has not moved, the catalog
  // price stands in: 3 sold at 200 are reported as 600.
  if (gained == 0) gained = selling * price;
  social_action_result(
      context, action, true,
      fmt::format("sold {} x {} for {} Monies", selling, name, with_thousands(gained)));
  social_pause(context);
}

void inventory_refresh(SocialVisitContext& context, const DynValue& action) {
  context.items_changed = true;
  const auto items = context.api.item_list();
  const auto held = std::ranges::count_if(items, [](const auto& item) { return item.second != 0; });
  social_action_result(context, action, true, fmt::format("{} item kinds held", held));
}

}  // namespace velmor::activities
