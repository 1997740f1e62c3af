// The support-card effect values of the deck at the levels the cards' exp gives, written into the
// rows of the training tables. Values already read for a (card, level) come from the cache, so an
// unchanged deck costs no query.
#pragma once

#include <unordered_map>
#include <utility>

#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/master_db.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

// (support card id, level) -> the thirteen effect values in slot order.
using CardEffectCache = std::unordered_map<std::pair<i64, i64>, Reals, I64PairHash>;

// A card's row in the effect table at a level: linear between the levels that have a value,
// rounded down; the last value past the last level; 0 below the first.
i64 effect_row_value_at(const SqlRow& row, i64 level);

// Cards before a failing one stay written and cached; the failing one and those after are not.
Outcome<Done> card_effects_at_level(const MasterDbContext& handle, CardEffectCache& cache,
                                    TrainingTable& training, const Ints& card_ids,
                                    const Ints& exps);

}  // namespace velmor::engines
