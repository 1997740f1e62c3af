// How the attempts to buy or use something are written into the career's log.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

// {"ok", "result_code", "error"} of an attempt's "result".
DynValue purchase_result_summary(const DynValue& result);

// The sum of the "cost" of a list of skills or items.
i64 purchase_total_cost(const DynValue& rows);

// A member of an attempt, such as "selected"; an empty list in place of a falsy one.
DynValue list_or_empty(const DynValue& attempt, std::string_view key);

}  // namespace velmor::career
