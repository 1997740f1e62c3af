/*
 * Buys TP up to a target, with drinks, carats or both. tp_refill_send creates one outcome that the
 * two helpers fill in turn; its gained total tells each step how much is still missing. Drinks and
 * refills come in whole units, so the total may pass the target.
 */
#include "game/api/tp_refill.h"

#include <algorithm>
#include <limits>

#include "core/log/log.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("session");

// Rounds up without a sum that could overflow: 70 TP at 30 each is 2 + 1 = 3 units.
i64 units_to_cover(i64 tp, i64 tp_each) { return tp / tp_each + (tp % tp_each > 0); }

// False when a drink request failed.
bool use_drinks(GameApi& api, i64 target, i64 drinks_left, TpRefillOutcome& outcome) {
  for (const auto& [item_id, tp] : kTpDrinks) {
    const i64 held = api.item_count(item_id);
    // For 50 TP with one of item 32, none of 12 and five of 11, this takes 1 (30 TP), skips 12,
    // then takes 2 (20 TP). The count falls to zero or below once the target is met.
    const i64 count = std::min({held, drinks_left, units_to_cover(target - outcome.gained, tp)});
    if (count <= 0) continue;
    try {
      api.request(endpoint::kTpRefillItem,
                  DynObject{{"item_id", item_id}, {"client_own_num", held}, {"item_num", count}});
    } catch (const GameApiError& error) {
      kLog.warn("TP drink {} failed: {} - not topping up with anything else this visit.", item_id,
                error.what());
      // What earlier drinks gained stays in the outcome. CallStopped is not caught here and ends
      // the whole refill.
      return false;
    }
    // The count changes after the request has succeeded, so a failed drink leaves it alone.
    api.item_count_set(item_id, held - count);
    outcome.items_used[item_id] = count;
    outcome.gained += count * tp;
    drinks_left -= count;
  }
  return true;
}

void use_carats(GameApi& api, i64 target, TpRefillOutcome& outcome) {
  const AccountResources before = api.resources();
  const i64 free = before.free_carats();
  const i64 paid = before.paid_carats();
  const i64 needed = units_to_cover(target - outcome.gained, kTpPerRefill);
  // With 70 TP missing and 120 free carats, 3 refills are needed but 120 / 50 = 2 are bought,
  // leaving a shortfall of 10 and a note.
  const i64 refills = std::min(needed, free / kCaratsPerRefill);
  if (refills < needed) {
    outcome.note = fmt::format(
        "{} free carats cover {} of the {} carat refill(s) needed (about {} each) - paid carats "
        "are never spent",
        free, refills, needed, kCaratsPerRefill);
  }
  if (refills < 1) return;

  api.request(endpoint::kTpRefillCarats,
              DynObject{{"count", refills}, {"client_own_num", free + paid}});
  outcome.gained += refills * kTpPerRefill;
  outcome.carat_refills = refills;
  if (const i64 paid_after = api.resources().paid_carats(); paid_after < paid) {
    kLog.error(
        "PAID carats went down during a TP refill ({} -> {}); free carats were {}. This should not "
        "happen - please report it.",
        paid, paid_after, free);
  }
}

}  // namespace

DynObject tp_drink_counts(const AccountResources& resources) {
  DynObject counts;
  for (const TpDrink& drink : kTpDrinks) {
    counts.set(std::to_string(drink.item_id), resources.item_count(drink.item_id));
  }
  return counts;
}

TpRefillOutcome tp_refill_send(GameApi& api, i64 target, std::string_view source,
                               std::optional<i64> max_drinks) {
  target = std::max<i64>(target, 0);
  TpRefillOutcome outcome;
  // An unknown source buys nothing and reports the whole target as shortfall.
  bool carats_allowed = source == "auto" || source == "jewels";
  if (source == "auto" || source == "items") {
    // The limit counts all kinds of drink together; without one, the largest i64 never binds.
    const i64 drinks = max_drinks.value_or(std::numeric_limits<i64>::max());
    if (!use_drinks(api, target, drinks, outcome)) carats_allowed = false;
  }
  if (carats_allowed && outcome.gained < target) use_carats(api, target, outcome);
  outcome.tp_info = api.cached_tp_info();
  outcome.shortfall = std::max<i64>(target - outcome.gained, 0);
  return outcome;
}

}  // namespace velmor::game
