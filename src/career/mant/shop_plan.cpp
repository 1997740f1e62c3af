#include "career/mant/shop_plan.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "career/mant/coin_reserve.h"
#include "career/mant/item_requests.h"
#include "career/mant/shop_tiers.h"
#include "core/text/text.h"

namespace velmor::career {
namespace {

// The game's bag takes no more of one item.
constexpr i64 kMaxHeldOfAnItem = 5;

struct ShopCandidate {
  ShopOffer offer;
  i64 tier;
};

// Within a tier, what runs out sooner comes first, and then what is cheaper.
auto shop_offer_order(const ShopCandidate& candidate) {
  const ShopOffer& offer = candidate.offer;
  const i64 last_turn = offer.limit_turn > 0 ? offer.limit_turn : std::numeric_limits<i64>::max();
  return std::tuple(candidate.tier, last_turn, offer.cost());
}

void forget_stale_refusals(MantTurnRecords& records, const MantTurnSnapshot& snapshot) {
  if (records.shop_turn != snapshot.turn) records.failed_item_ids.clear();
  if (records.offers_seen != snapshot.offers) records.rejected_shop_items.clear();
  records.shop_turn = snapshot.turn;
  records.offers_seen = snapshot.offers;
}

std::optional<std::string_view> skip_reason_of(const ShopOffer& offer,
                                               const MantTurnSnapshot& snapshot,
                                               const MantShopContext& context,
                                               const std::set<i64>& rejected) {
  if (!offer.shop_item_id || rejected.contains(*offer.shop_item_id)) return "failed_snapshot";
  if (offer.expired(snapshot.turn)) return "expired";
  if (offer.sold_out()) return "limit_reached";
  if (snapshot.held_items.count(*offer.item_id) >= kMaxHeldOfAnItem) return "max_cap";
  if (shop_skip_test(*offer.item(), snapshot.held_items, context)) return "skip_buy";
  return std::nullopt;
}

DynObject offer_row(const ShopOffer& offer) {
  return {{"name", offer.item()->name},
          {"item_id", offer.item_id},
          {"shop_item_id", offer.shop_item_id},
          {"cost", offer.cost()},
          {"current_num", offer.item_buy_num}};
}

// The offers that could be bought. Every offer of a known item gets a row in the report.
std::vector<ShopCandidate> survey_offers(MantTurnRecords& records, const MantTurnSnapshot& snapshot,
                                         const MantShopContext& context) {
  std::vector<ShopCandidate> candidates;
  std::vector<std::string_view> names;
  for (const ShopOffer& offer : snapshot.offers) {
    const MantItem* item = offer.item();
    if (!item) continue;
    const auto skip_reason = skip_reason_of(offer, snapshot, context, records.rejected_shop_items);
    DynObject row = offer_row(offer);
    row.update({{"limit", offer.limit_buy_count},
                {"limit_turn", offer.limit_turn},
                {"turns_left", offer.turns_left(snapshot.turn)},
                {"skip_reason", skip_reason}});
    records.shop.rows.push_back(std::move(row));
    if (skip_reason) continue;
    candidates.push_back({offer, effective_item_tier(context.config, snapshot, *item)});
    names.push_back(item->name);
  }
  kMantLog.debug("MANT shop still buyable: {}", join(names, ", "));
  return candidates;
}

std::vector<ShopOffer> pick_offers(std::vector<ShopCandidate> candidates,
                                   const MantTurnSnapshot& snapshot,
                                   const MantShopContext& context) {
  std::ranges::stable_sort(candidates, {}, shop_offer_order);
  std::vector<ShopOffer> picks;
  ItemList held = snapshot.held_items;
  i64 coins = snapshot.coins;
  for (const auto& [offer, tier] : candidates) {
    if (tier > context.config.tier_count || tier == kNeverTier) break;
    const MantItem& item = *offer.item();
    if (shop_skip_test(item, held, context) || held.count(item.item_id) >= kMaxHeldOfAnItem)
      continue;
    if (offer.cost() > coins - coin_reserve_for(context.config, snapshot, item, tier)) continue;
    held.add(item.item_id);
    coins -= offer.cost();
    picks.push_back(offer);
  }
  return picks;
}

}  // namespace

i64 mant_shop_plan(const MantSession& session, DynValue& state) {
  MantTurnRecords& records = session.run.since_reload;
  const MantTurnSnapshot snapshot = mant_turn_snapshot_read(state);
  forget_stale_refusals(records, snapshot);
  records.shop = {};
  const auto skip = [&](std::string_view reason) {
    records.shop.status = DynObject{{"skip", reason}, {"mant_coin", snapshot.coins}};
    return 0;
  };
  if (snapshot.offers.empty()) return skip("no_pickups");
  if (snapshot.coins < 1) return skip("no_mant_coin");

  const MantShopContext context = mant_shop_context_build(session.run, session.config, snapshot,
                                                          session.settings, &session.race_map);
  const std::vector<ShopCandidate> candidates = survey_offers(records, snapshot, context);
  if (candidates.empty()) return skip("no_available");

  const std::vector<ShopOffer> picks = pick_offers(candidates, snapshot, context);
  if (picks.empty()) {
    skip("no_targets");
    records.shop.status.set("start_mant_coin", snapshot.coins);
    return 0;
  }
  for (const ShopOffer& pick : picks) {
    records.shop.selected.emplace_back(offer_row(pick)).set("limit_turn", pick.limit_turn);
  }
  return mant_shop_exchange(session, snapshot, picks, state);
}

}  // namespace velmor::career
