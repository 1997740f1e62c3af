// Another player's veteran as an entry of the dashboard's "parents" list.
#pragma once

#include "data/lookup/game_data_lookup.h"

namespace velmor::roster {

// Shaped like an own entry, with "_is_guest", "viewer_id" and "player_name". `lender` is the
// player's summary. `succession_match` is the same veteran in the reply's succession data, or null;
// it supplies the forebears that the summary leaves out.
DynValue family_tree_read(const data::GameDataLookup& lookup, const DynValue& lender,
                          const DynValue& trainee, const DynValue& succession_match);

}  // namespace velmor::roster
