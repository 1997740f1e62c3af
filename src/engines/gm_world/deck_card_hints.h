// What each deck card can teach and how strong two of its effects are at its level: the hint
// groups, the stat hints and the effect values the Grand Masters state builder reads per deck
// position, and the level interpolation of a card effect row.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/policy_tables/master_db.h"

namespace velmor::engines {

struct DeckCardHints {
  std::vector<std::vector<std::pair<i64, i64>>> skill_hint_groups;  // (group, rarity) per group
  i64 effect_17 = 0;
  i64 effect_18 = 0;
  std::array<i64, 6> stat_hints{};  // five stats, then skill points
  bool type_one = false;
  bool has_other_hints = false;
};

// Always six records, one per deck position; an empty position has an empty record.
Outcome<std::vector<DeckCardHints>> deck_card_hints_read(const MasterDb& db,
                                                         const std::vector<i64>& card_ids,
                                                         const std::vector<i64>& exps);
// One effect of a card at the level its experience reaches, with its unique effect once unlocked.
Outcome<i64> card_effect_value_read(const MasterDb& db, i64 card_id, i64 exp, i64 effect_type);
// The value of an effect row (levels 1, 5, 10, ..., 50; -1 for none) at a level, by straight
// lines between the levels that have one.
i64 card_effect_at_level(const std::vector<i64>& values, i64 level);

}  // namespace velmor::engines
