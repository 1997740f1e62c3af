// The game's valuation of a stat: the rank points that it adds to a finished trainee's score.
#pragma once

#include "career/state/stats.h"

namespace velmor::career {

i64 stat_rank_points(i64 stat);

// The rank points that one gain earns. A cap below 1 doesn't cap.
double rank_points_gain(double gain, i64 current, i64 cap);

double rank_points_gain(const PerStat<double>& gains, const PerStat<i64>& current,
                        const PerStat<i64>& caps);

// What one more point earns, around the average of the stats.
double rank_points_slope(const PerStat<i64>& stats);

}  // namespace velmor::career
