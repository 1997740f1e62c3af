/*
 * Sums one kind of bonus over a deck. Each card's exp becomes a level through the thresholds of
 * its rarity, the level becomes a value by interpolation, and the unique bonus is added on top
 * once unlocked. The race and fan versions share this path and differ only in the pair of fields
 * they pick.
 */
#include "engines/simulator/deck_bonus.h"

#include <algorithm>
#include <optional>

namespace velmor::engines {
namespace {

constexpr std::array<i64, 11> kLevelPoints{1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
constexpr i64 kNoValue = -1;

// Plain integer division rounds toward zero; this rounds down, so a value that falls between two
// points is treated evenly: -7 over 2 gives -4, not -3.
i64 floor_div(i64 a, i64 b) {
  const i64 q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

template <typename Pick>
i64 deck_bonus(const RaceTables& tables, const std::vector<DeckCard>& deck, Pick pick) {
  i64 total = 0;
  for (const DeckCard& entry : deck) {
    const auto card = tables.cards.find(entry.card_id);
    // A card missing from the tables adds nothing, not even a unique bonus.
    if (card == tables.cards.end()) continue;
    const i64 level = card_level(tables, entry.card_id, entry.exp);
    const auto [values, unique] = pick(card->second);
    total += bonus_at_level(values, level);
    if (card->second.unique_lv > 0 && level >= card->second.unique_lv) total += unique;
  }
  return total;
}

}  // namespace

i64 card_level(const RaceTables& tables, i64 card_id, i64 exp) {
  const auto card = tables.cards.find(card_id);
  if (card == tables.cards.end()) return 1;
  const auto thresholds = tables.card_levels.find(card->second.rarity);
  if (thresholds == tables.card_levels.end()) return 1;
  const auto reached = std::count_if(thresholds->second.begin(), thresholds->second.end(),
                                     [&](i64 t) { return t <= exp; });
  return std::max<i64>(reached, 1);
}

// Interpolates between the nearest given points on either side of the level, skipping gaps. With
// 10 at level 5 and 15 at level 20, level 12 gives 10 + 35 / 15 rounded down, which is 12.
i64 bonus_at_level(const std::array<i64, 11>& values, i64 level) {
  std::optional<std::pair<i64, i64>> low;
  std::optional<std::pair<i64, i64>> high;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == kNoValue) continue;
    if (kLevelPoints[i] <= level) {
      low = std::pair{kLevelPoints[i], values[i]};
    } else if (!high) {
      high = std::pair{kLevelPoints[i], values[i]};
    }
  }
  // With no point given at or below the level the bonus is 0, even if a higher level has one.
  // Beyond the last given point the value stays flat.
  if (!low) return 0;
  if (!high) return low->second;
  return low->second +
         floor_div((high->second - low->second) * (level - low->first), high->first - low->first);
}

i64 deck_race_bonus(const RaceTables& tables, const std::vector<DeckCard>& deck) {
  return deck_bonus(tables, deck, [](const CardRow& row) {
    return std::pair{row.race_bonus_points, row.unique_race_bonus};
  });
}

i64 deck_fan_bonus(const RaceTables& tables, const std::vector<DeckCard>& deck) {
  return deck_bonus(tables, deck, [](const CardRow& row) {
    return std::pair{row.fan_bonus_points, row.unique_fan_bonus};
  });
}

}  // namespace velmor::engines
