// The support-card effect values of the deck at the levels the cards' exp gives, written into the
// rows of the training tables. Values already read for a (card, level) come from the cache, so an
// unchanged deck costs no query.
#pragma once

#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/master_db.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

// (support card id, level) -> the thirteen effect values in slot order.
using CardEffectCache = std::unordered_map<std::pair<i64, i64>, Reals, I64PairHash>;

// A card's row in the effect table at a level: linear between the levels that have a value,
// rounded down; the last value past the last level; 0 below the first.
i64 effect_row_value_at(const SqlRow& row, i64 level);

// Every card's effect rows, read once: by card id, one row of level columns per effect type in
// slot order, empty where the card's effect table has no row of that type.
using CardEffectRows = std::unordered_map<i64, std::vector<SqlRow>>;
Outcome<CardEffectRows> card_effect_rows_read(const MasterDbContext& handle);

// The deck's effect values at the levels the cards' exp gives, from rows read before, written as
// `card_effects_at_level` writes them; a card without rows gets zeros.
void card_effects_from_rows(const CardEffectRows& rows, TrainingTable& training,
                            std::span<const i64> card_ids, std::span<const i64> exps);

// Cards before a failing one stay written and cached; the failing one and those after are not.
Outcome<Done> card_effects_at_level(const MasterDbContext& handle, CardEffectCache& cache,
                                    TrainingTable& training, const Ints& card_ids,
                                    const Ints& exps);

}  // namespace velmor::engines
