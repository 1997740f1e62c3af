#include "career/mant/shop_tiers.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "career/state/reply_readers.h"
#include "career/state/stats.h"
#include "core/ranges.h"

namespace velmor::career {
namespace {

using enum MantItemKind;

// Equipment for a stat pays only in a deck with this many cards of it.
constexpr i64 kStatItemMinCards = 2;
constexpr i64 kBestMotivation = 5;

// How many are enough before the senior year, and in it.
struct HoldLimit {
  i64 early;
  i64 late;

  i64 on(i64 turn) const { return turn <= kLastClassicTurn ? early : late; }
};
constexpr HoldLimit kCupcakeHoldLimit{.early = 3, .late = 1};
constexpr HoldLimit kCharmHoldLimit{.early = 3, .late = 2};

constexpr i64 kCupcakes[] = {item::kPlainCupcake, item::kBerrySweetCupcake};
constexpr i64 kMegaphones[] = {item::kCoachingMegaphone, item::kMotivatingMegaphone,
                               item::kEmpoweringMegaphone};

bool cures_a_condition_now(const MantTurnSnapshot& snapshot, const MantItem& item) {
  const ItemList& held = snapshot.held_items;
  if (held.has(item::kMiracleCure) || held.has(item.item_id)) return false;
  if (item.kind == MiracleCure) return !snapshot.conditions.empty();
  return item.kind == ConditionCure && contains(snapshot.conditions, item.figure);
}

bool stock_cure_is_missing(const MantTurnSnapshot& snapshot, const MantItem& item) {
  return is_one_of(item.item_id, item::kMiracleCure, item::kRichHandCream) &&
         !snapshot.held_items.has(item.item_id);
}

// By how many tiers an item is less urgent than usual; below 0 when it is more so.
i128 tier_shift(const MantConfig& config, const MantTurnSnapshot& snapshot, const MantItem& item) {
  switch (item.kind) {
    case PlainCupcake:
    case BerrySweetCupcake: {
      const i64 held = snapshot.held_items.total(kCupcakes);
      const bool content =
          held >= kCupcakeHoldLimit.on(snapshot.turn) || snapshot.motivation >= kBestMotivation;
      if (!content) return 0;
      return held == 0 ? 1 : held - 1;
    }
    case GrilledCarrots: {
      const i128 unmaxxed =
          std::ranges::count_if(snapshot.deck_bonds, [](i64 bond) { return bond < kRainbowBond; });
      return -std::max<i128>(unmaxxed - config.bbq_unmaxxed_cards, 0);
    }
    case GoodLuckCharm: {
      const i64 held = snapshot.held_items.count(item.item_id);
      return held >= kCharmHoldLimit.on(snapshot.turn) ? kNeverTier : held;
    }
    default: return 0;
  }
}

}  // namespace

MantShopContext mant_shop_context_build(const MantRunState& run, const MantConfig& config,
                                        const MantTurnSnapshot& snapshot, const DynValue& settings,
                                        const data::RaceMap* race_map) {
  return {.config = config,
          .deck_type_counts = settings["_deck_type_counts"],
          .used_once_items = run.used_once_items,
          .remaining_training_turns = remaining_training_turns(snapshot, settings, race_map)};
}

bool shop_skip_test(const MantItem& item, const ItemList& held, const MantShopContext& context) {
  switch (item.kind) {
    case OnceOnlyGoods: return context.used_once_items.contains(item.item_id);
    case ConditionCure:
    case MiracleCure: return held.has(item.item_id) || held.has(item::kMiracleCure);
    case TrainingApplication:
    case AnkleWeights: {
      const auto cards = json_int(context.deck_type_counts[static_cast<size_t>(item.figure)]);
      return cards && *cards < kStatItemMinCards;
    }
    case Megaphone: {
      const i128 turns = context.remaining_training_turns;
      return turns > 0 && held.total(kMegaphones) >= turns - context.config.mega_late_buy_buffer;
    }
    default: return false;
  }
}

i64 effective_item_tier(const MantConfig& config, const MantTurnSnapshot& snapshot,
                        const MantItem& item) {
  if (cures_a_condition_now(snapshot, item)) return 1;
  const i64 tier = item_tier_of(config, item);
  if (tier == kNeverTier) return kNeverTier;
  if (stock_cure_is_missing(snapshot, item)) return 1;
  return static_cast<i64>(
      std::clamp<i128>(tier + tier_shift(config, snapshot, item), 1, kNeverTier));
}

}  // namespace velmor::career
