/*
 * Picks a lender from a list of offers, and asks for further pools until a wanted card turns up.
 * The search and the pick match cards through the same offers_card, but the search only hands back
 * a pool and its entries; choosing the lender from them is a separate call.
 */
#include "roster/decks/lender_pick.h"

#include <algorithm>

#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

bool offers_card(const DynValue& offer, i64 support_card_id) {
  return py_int_or_zero(offer.get("support_card_id")) == support_card_id;
}

}  // namespace

std::optional<i64> lender_pick_for_card(i64 support_card_id, const DynArray& offers) {
  std::optional<i64> best;
  i64 best_breaks = 0;
  for (const DynValue& offer : offers) {
    if (!offers_card(offer, support_card_id)) continue;
    const i64 viewer_id = py_int_or_zero(offer["viewer_id"]);
    const i64 breaks = quiet_int(offer["limit_break_count"]);
    if (!best || breaks > best_breaks || (breaks == best_breaks && viewer_id < *best)) {
      best = viewer_id;
      best_breaks = breaks;
    }
  }
  return best;
}

std::optional<i64> lender_for_card(i64 support_card_id, const DynArray& offers) {
  // attempt wraps the answer in a second optional, and value_or flattens it, so an error and a
  // missing lender look the same.
  return attempt([&] { return lender_pick_for_card(support_card_id, offers); })
      .value_or(std::nullopt);
}

PoolSearchResult reroll_until_offered(i64 support_card_id, i64 budget, const PoolSearch& search) {
  PoolSearchResult result;
  const auto is_wanted = [&](const DynValue& offer) { return offers_card(offer, support_card_id); };
  while (support_card_id != 0 && result.attempts < budget) {
    if (search.should_stop && search.should_stop()) break;
    // Counted before the fetch, so failed and empty pools use up the budget too.
    ++result.attempts;
    if (search.on_attempt) search.on_attempt(result.attempts, budget);
    DynValue pool = attempt(search.fetch).value_or(DynValue());
    if (!pool.truthy()) continue;
    DynArray entries = attempt([&] { return search.entries(pool); }).value_or(DynArray{});
    if (entries.empty()) continue;
    // Replaced together, and only by a pool with entries, so a later failure keeps the earlier
    // pair intact.
    result.pool = std::move(pool);
    result.entries = std::move(entries);
    if (std::ranges::any_of(result.entries, is_wanted)) break;
  }
  return result;
}

RerolledPool friend_pool_reroll(const PoolReload& reload, DynValue pool,
                                std::vector<std::string>* notes) {
  if (reload) {
    // An answer that counts as false keeps the old pool, yet reloaded is still true.
    if (const auto next = reload(pool)) return {.pool = py_or(*next, pool), .reloaded = true};
  }
  if (notes) {
    notes->emplace_back(
        "Cannot reroll the offered friend pool (friend_support_card_reload has no Global wire "
        "capture yet), so only an already-offered lender can be used -- no follows were spent.");
  }
  return {.pool = std::move(pool)};
}

}  // namespace velmor::roster
