// What the encoder reads of a support card at its level.
#pragma once

#include "engines/gm_encoder/gm_observation.h"
#include "platform/types.h"

namespace velmor::engines {

struct GmCardInfo;

namespace gm_obs {

// The card's effect of that type at the level, with its unique effects of the type once the
// level reaches them; type 0 is the card's own stat bonus.
i64 card_effect_value(const GmCardInfo& card, i64 effect_type, i64 level);
// The sum of the card's unique effects of that type, once its level reaches them.
i64 unique_effect_sum(const GmCardInfo& card, i64 effect_type, i64 level);
// The card's row; none for an unknown card, an id below 1 or an empty card map.
const GmCardInfo* card_row(const GmCardTables& cards, i64 card_id);
bool card_map_empty(const GmCardTables& cards);
i64 card_class_of(const GmCardInfo& card);
i64 card_rarity_of(const GmCardInfo& card);
// The card has a unique effect and its level reaches it.
bool unique_unlocked(const GmCardInfo& card, i64 level);
bool has_unique_type(const GmCardInfo& card, i64 effect_type);

}  // namespace gm_obs
}  // namespace velmor::engines
