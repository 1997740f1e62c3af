/*
 * Collects the bonus rows of the hint-giving cards standing at one training, then sums them into
 * five stat gains and skill points. The rows come from hint_bonus_rows_at_training and feed
 * hint_bonus_gains; no rows means no gain. Neither function changes the snapshot, so adding the
 * result is left to the caller.
 */
#include "engines/simulator/card_hint_bonus.h"

#include <algorithm>

#include "engines/simulator/stat_gains.h"

namespace velmor::engines {
namespace {

constexpr i64 kPointsPerRow = 20;

// The first two parts of the 1200 rule, without the cap.
i64 softened(i64 gain, i64 value) {
  if (value >= kSoftStatCap) return std::max<i64>(gain / 2, 1);
  // At 1190 with a gain of 30, 10 points reach 1200 in full and the other 20 count half, so 20 in
  // all.
  if (value + gain > kSoftStatCap) {
    return (kSoftStatCap - value) + std::max<i64>((value + gain - kSoftStatCap) / 2, 1);
  }
  return gain;
}

}  // namespace

std::vector<HintBonusRow> hint_bonus_rows_at_training(const SimSnapshot& snapshot,
                                                      const SimDeckTable* deck,
                                                      std::size_t training) {
  std::vector<HintBonusRow> rows;
  if (deck == nullptr) return rows;
  for (std::size_t j = 0; j < kDeckSlots && j < deck->cards.size(); ++j) {
    if (snapshot.card_training_slot[j] != static_cast<i64>(training)) continue;
    const DeckCardRow& card = deck->cards[j];
    if (card.hint_giving == 0) continue;
    rows.push_back({card.bonus, !card.hint_options.empty()});
  }
  return rows;
}

std::array<i64, 6> hint_bonus_gains(const std::vector<HintBonusRow>& rows,
                                    const std::array<i64, 6>& bonus,
                                    const std::array<i64, kStatCount>& base,
                                    const std::array<i64, kStatCount>& caps) {
  std::array<i64, 6> out{};
  if (rows.empty()) return out;
  for (std::size_t i = 0; i < kStatCount; ++i) {
    std::vector<i64> items;
    for (const HintBonusRow& row : rows) items.push_back(row.values[i]);
    for (const HintBonusRow& row : rows) {
      // A card without hint options counts twice.
      if (!row.has_hint_list) items.push_back(row.values[i]);
    }
    i64 gate = 0;
    for (const i64 item : items) gate += item;
    // The gate is summed before bonus[i] joins, so that bonus cannot open a stat by itself.
    if (gate <= 0) continue;
    if (bonus[i] > 0) items.push_back(bonus[i]);
    i64 running = base[i];
    i64 total = 0;
    for (const i64 item : items) {
      if (item <= 0) continue;
      // Each item is softened against the stat as the earlier items left it.
      const i64 o = softened(item, running);
      running += o;
      total += o;
    }
    out[i] = std::min(total, std::max<i64>(caps[i] - base[i], 0));
  }
  i64 points = 0;
  for (const HintBonusRow& row : rows)
    points += row.values[5] + (row.has_hint_list ? 0 : row.values[5]);
  // Each row is worth 20 points even if its own are 0, but bonus[5] needs a positive sum.
  out[5] = points + kPointsPerRow * static_cast<i64>(rows.size()) + (points > 0 ? bonus[5] : 0);
  return out;
}

}  // namespace velmor::engines
