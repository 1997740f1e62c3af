#include "career/mant/shop_rows.h"

#include <algorithm>
#include <tuple>

#include "career/mant/coin_reserve.h"
#include "career/mant/shop_tiers.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr i64 kReservePerTier = 50;

struct ShopRow {
  const ShopOffer* offer;
  i64 tier;
  bool rejected;
  std::optional<std::string_view> skip_reason = {};
  bool selected = false;
};

auto tier_buy_order(const ShopRow* row) {
  constexpr i64 kNoLastTurn = 99;
  constexpr i64 kNoCost = 9999;
  const i64 cost = row->offer->coin_num.value_or(0);
  return std::tuple(row->tier, row->offer->limit_turn != 0 ? row->offer->limit_turn : kNoLastTurn,
                    cost != 0 ? cost : kNoCost);
}

std::optional<std::string_view> obstacle_of(const ShopRow& row, const MantTurnSnapshot& snapshot) {
  if (row.offer->expired(snapshot.turn)) return "expired";
  if (row.offer->sold_out()) return "limit_reached";
  if (row.rejected) return "rejected";
  if (snapshot.coins < row.offer->coin_num.value_or(0)) return "unaffordable";
  return std::nullopt;
}

i64 plain_tier_reserve(const MantConfig& config, i64 tier, i64 turn) {
  if (tier == 1 || turn > kTierReserveLastTurn) return 0;
  if (config.tier_thresholds.is_null()) return tier_threshold_of(config, tier);
  return py_int_or_zero(
      py_dict_get(config.tier_thresholds, std::to_string(tier), kReservePerTier * (tier - 1)));
}

void tier_buy_pass(std::vector<ShopRow>& rows, const MantTurnSnapshot& snapshot,
                   const MantShopContext& context) {
  const i64 tier_count =
      context.config.tier_count != 0 ? context.config.tier_count : MantConfig().tier_count;
  std::vector<ShopRow*> open;
  for (ShopRow& row : rows) {
    if (!row.skip_reason && row.tier <= tier_count) open.push_back(&row);
  }
  std::ranges::stable_sort(open, {}, tier_buy_order);

  ItemList held = snapshot.held_items;
  i64 coins = snapshot.coins;
  for (ShopRow* row : open) {
    const MantItem& item = *row->offer->item();
    const i64 remaining = coins - row->offer->coin_num.value_or(0);
    if (shop_skip_test(item, held, context)) {
      row->skip_reason = "skip_buy";
    } else if (remaining < 0) {
      row->skip_reason = "unaffordable";
    } else if (remaining < plain_tier_reserve(context.config, row->tier, snapshot.turn)) {
      row->skip_reason = "rule_rejected";
    } else {
      row->selected = true;
      held.add(item.item_id);
      coins = remaining;
    }
  }
}

DynValue shop_row_enrich(const ShopRow& row, const MantTurnSnapshot& snapshot) {
  const ShopOffer& offer = *row.offer;
  const i64 cost = offer.coin_num.value_or(0);
  return DynObject{{"shop_item_id", offer.shop_item_id.value_or(0)},
                   {"item_id", offer.item_id},
                   {"name", offer.item()->name},
                   {"cost", cost},
                   {"original_cost", py_int_or(offer.original_coin_num, cost)},
                   {"mant_coin", snapshot.coins},
                   {"affordable", snapshot.coins >= cost},
                   {"current_num", offer.item_buy_num},
                   {"limit", offer.limit_buy_count},
                   {"absolute_limit_turn", offer.limit_turn},
                   {"server_turn_delta", offer.turns_left(snapshot.turn)},
                   {"ui_turns_left", nullptr},
                   {"limit_reached", offer.sold_out()},
                   {"expired", offer.expired(snapshot.turn)},
                   {"rejected", row.rejected},
                   {"skip_buy", row.skip_reason == "skip_buy"},
                   {"selected", row.selected},
                   {"skip_reason", row.skip_reason}};
}

}  // namespace

DynArray shop_item_buy_list(const DynValue& state, const DynValue& settings,
                            const MantRunState& run) {
  const MantTurnSnapshot snapshot = mant_turn_snapshot_read(state);
  const MantConfig config = mant_config_parse(settings);
  std::vector<ShopRow> rows;
  for (const ShopOffer& offer : snapshot.offers) {
    if (!offer.item()) continue;
    ShopRow row{
        .offer = &offer,
        .tier = item_tier_of(config, *offer.item()),
        .rejected = run.since_reload.rejected_shop_items.contains(offer.shop_item_id.value_or(0))};
    row.skip_reason = obstacle_of(row, snapshot);
    rows.push_back(row);
  }
  tier_buy_pass(rows, snapshot, mant_shop_context_build(run, config, snapshot, settings, nullptr));

  DynArray enriched;
  for (const ShopRow& row : rows) enriched.push_back(shop_row_enrich(row, snapshot));
  return enriched;
}

}  // namespace velmor::career
