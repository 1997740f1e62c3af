// The support cards of this game as the Grand Masters engine reads them from master.mdb: per card
// its kind, rarity, effect rows at the eleven limit levels and unique effect, and per rarity the
// experience curve. The values are stored as master.mdb holds them; reading a card's level into
// an effect value is `gm_card_effect_value`.
#pragma once

#include <array>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/policy_tables/master_db.h"

namespace velmor::engines {

// init, limit_lv5, limit_lv10, ..., limit_lv50.
inline constexpr std::size_t kCardEffectLevels = 11;
using CardEffectRow = std::array<i64, kCardEffectLevels>;

// 0 to 4 the speed, stamina, power, guts and wit cards; 5 the friend card and any card of another
// command (104 included); 6 the group card.
inline constexpr i64 kCardClassFriend = 5;
inline constexpr i64 kCardClassGroup = 6;

struct GmCardInfo {
  i64 rarity = 0;
  i64 card_class = 0;
  std::unordered_map<i64, CardEffectRow> effects;   // by effect type
  i64 unique_level = 0;                             // 0: no unique effect
  std::vector<std::pair<i64, i64>> unique_effects;  // (type, value), at most two, type >= 1
};

struct GmCardTables {
  std::unordered_map<i64, GmCardInfo> card_map;
  std::map<i64, std::vector<i64>> level_exp;  // rarity -> total_exp by ascending level
};

i64 gm_card_class(i64 support_card_type, i64 command_id);

// The error is the text of the first query that failed.
Outcome<GmCardTables> gm_card_tables_read(const MasterDb& db);

// One effect of a deck card at its level: the curve at the level, plus the unique effect's
// entries of that type once the level reaches the unique level. Type 0 is the bonus of the card's
// own stat (3 + class for classes 0 to 4; nothing for the others).
i64 gm_card_effect_value(const GmCardInfo& card, u64 effect_type, i64 level);

}  // namespace velmor::engines
