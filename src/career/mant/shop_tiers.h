// How badly the trainee wants an item of the MANT shop right now.
#pragma once

#include "career/mant/mant_config.h"
#include "career/mant/mant_run_state.h"

namespace velmor::career {

struct MantShopContext {
  const MantConfig& config;
  const DynValue& deck_type_counts;  // the deck's support cards by stat
  const std::set<i64>& used_once_items;
  i64 remaining_training_turns;
};

MantShopContext mant_shop_context_build(const MantRunState& run, const MantConfig& config,
                                        const MantTurnSnapshot& snapshot, const DynValue& settings,
                                        const data::RaceMap* race_map);

// Whether one more of the item would be of no use.
bool shop_skip_test(const MantItem& item, const ItemList& held, const MantShopContext& context);

// The item's tier, moved up for what the trainee needs and down for what she has enough of.
i64 effective_item_tier(const MantConfig& config, const MantTurnSnapshot& snapshot,
                        const MantItem& item);

}  // namespace velmor::career
