// The sparks (factors) that a trained character passes on, as the dashboard lists them.
#pragma once

#include "data/lookup/game_data_lookup.h"

namespace velmor::data {

// The factor ids of a trained character or of one of its ancestors, in either of the game's forms.
DynArray veteran_factor_ids(const DynValue& record);

// {"name", "stars", "id", "category"} for each id, ordered by category. A spark that the game data
// lacks is named from its id.
DynArray spark_listing(const DynValue& factor_ids, const GameDataLookup& lookup);

// Where a category stands in such a list: blue first, and an unknown one last.
size_t spark_category_rank(const DynValue& category);

}  // namespace velmor::data
