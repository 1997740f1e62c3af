// The best runs of each month.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::services {

// The twelve newest months, newest first, each with its champion, its podium and its totals.
// `current_month` is of the form "2025-03". Throws on a score or a fan count that is no number.
DynArray hall_of_fame_build(const DynArray& records, std::string_view current_month);

}  // namespace velmor::services
