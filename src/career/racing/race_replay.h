// The result of a race as its start reply already holds it.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

inline constexpr i64 kUnreadableRank = 99;

// The trainee's place, or kUnreadableRank when the replay cannot be read. Never fails.
i64 race_start_read(const DynValue& reply);

}  // namespace velmor::career
