// The things a reward summary hands out, one {name, amount, kind} record each.
#pragma once

#include <map>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// Throws the script-language error of the first entry that cannot be read.
DynArray reward_items_describe(const DynValue& summary, const std::map<i64, std::string>& names);
DynValue reward_item_make(std::string name, i64 amount, std::string kind);

}  // namespace velmor::activities
