// How many of a kind of event a career holds, drawn from a small table of weights for totals of
// 2, 3, ...: from scratch, or how many are still to come once k have been seen.
#pragma once

#include <vector>

#include "platform/types.h"

namespace velmor::engines {

enum class CountDrawMode : u8 { from_scratch = 0, still_to_come = 1 };

// p[i] weighs a total of i + 2; u in [0, 1).
i64 count_table_draw(const std::vector<double>& p, CountDrawMode mode, i64 seen, double u);

}  // namespace velmor::engines
