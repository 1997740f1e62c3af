// The race and fan bonus a deck brings: each card's bonus at its level, read between the level
// points its row gives, plus its unique bonus once the card reaches the unique effect's level.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engines/sim_data/race_tables.h"

namespace velmor::engines {

struct DeckCard {
  i64 card_id = 0;
  i64 exp = 0;
};

i64 card_level(const RaceTables& tables, i64 card_id, i64 exp);
// The value at a level from the values at levels 1, 5, 10 ... 50 (-1 where none is given).
i64 bonus_at_level(const std::array<i64, 11>& values, i64 level);
i64 deck_race_bonus(const RaceTables& tables, const std::vector<DeckCard>& deck);
i64 deck_fan_bonus(const RaceTables& tables, const std::vector<DeckCard>& deck);

}  // namespace velmor::engines
