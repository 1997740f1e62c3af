/*
 * Answers the encoder's questions about a support card from the card tables: its level from its
 * experience, its effects at that level and its row. The level comes first, since it decides
 * whether the unique effects count. Unknown cards give level 1 or no row.
 */
#include "engines/gm_encoder/card_values.h"

#include <algorithm>

#include "engines/grand_masters_world/gm_card_tables.h"

namespace velmor::engines {

// The level is the number of experience totals of the card's rarity that `exp` has reached. With
// totals 0, 10 and 30, an `exp` of 15 reaches two and gives level 2. The result is at least 1,
// even when no total is reached.
i64 gm_card_level(const GmCardTables& cards, i64 card_id, i64 exp) {
  if (cards.card_map.empty() || card_id < 1) return 1;
  const auto card = cards.card_map.find(card_id);
  if (card == cards.card_map.end()) return 1;
  const auto thresholds = cards.level_exp.find(card->second.rarity);
  if (thresholds == cards.level_exp.end()) return 1;
  const auto reached = std::count_if(thresholds->second.begin(), thresholds->second.end(),
                                     [exp](i64 total) { return total <= exp; });
  return std::max<i64>(reached, 1);
}

namespace gm_obs {

i64 card_effect_value(const GmCardInfo& card, i64 effect_type, i64 level) {
  return gm_card_effect_value(card, static_cast<u64>(effect_type), level);
}

bool unique_unlocked(const GmCardInfo& card, i64 level) {
  // A unique level below 1 means that the card has no unique effect, whatever its level.
  return card.unique_level >= 1 && level >= card.unique_level;
}

i64 unique_effect_sum(const GmCardInfo& card, i64 effect_type, i64 level) {
  if (!unique_unlocked(card, level)) return 0;
  i64 sum = 0;
  // A type may occur more than once among the unique effects, and all its values are added.
  for (const auto& [type, value] : card.unique_effects) sum += type == effect_type ? value : 0;
  return sum;
}

bool has_unique_type(const GmCardInfo& card, i64 effect_type) {
  return std::any_of(card.unique_effects.begin(), card.unique_effects.end(),
                     [effect_type](const auto& effect) { return effect.first == effect_type; });
}

const GmCardInfo* card_row(const GmCardTables& cards, i64 card_id) {
  if (card_id < 1) return nullptr;
  const auto found = cards.card_map.find(card_id);
  return found == cards.card_map.end() ? nullptr : &found->second;
}

bool card_map_empty(const GmCardTables& cards) { return cards.card_map.empty(); }
i64 card_class_of(const GmCardInfo& card) { return card.card_class; }
i64 card_rarity_of(const GmCardInfo& card) { return card.rarity; }

}  // namespace gm_obs
}  // namespace velmor::engines
