// The rating points a finished trainee's rank rests on, estimated from her five stats and an extra
// amount that counts double: each stat through a fixed stat-points curve.
#pragma once

#include <array>

#include "platform/types.h"

namespace velmor::engines {

constexpr i64 kTopRatedStat = 2500;

// The curve's points at a stat value 0 to 2500.
i64 rank_stat_points(i64 stat);
i64 rank_score_estimate(const std::array<i64, 5>& stats, i64 extra);

}  // namespace velmor::engines
