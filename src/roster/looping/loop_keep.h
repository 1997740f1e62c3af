// The veterans that a Pool loop must keep in the box: the parents and grandparents of its coming
// careers, its last generations, and the best veteran of each lineage of its cast.
#pragma once

#include <set>
#include <vector>

#include "core/value/dyn_value.h"
#include "roster/looping/loop_cast.h"

namespace velmor::roster {

// From the cast and the account's veteran entries ("instance_id", "card_id", "_is_guest").
std::set<i64> loop_keep_set(const LoopCast& cast, const DynArray& veterans);

// From the saved "account_looping" value (nothing when missing): empty unless its mode is cast.
// `named` are the parents that the run request names; `relations_loaded` whether the game data's
// succession relations are at hand. Ascending.
std::vector<i64> loop_keep_ids(const DynValue* looping, const DynArray& veterans,
                               const std::set<i64>& named, bool relations_loaded);

}  // namespace velmor::roster
