// How the rank scores of a veteran box are spread, for judging one veteran against the rest.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

struct RankScoreStats {
  // The 75th percentile, but at least 10,000. A box of fewer than four scores has none.
  std::optional<double> threshold;
  std::vector<i64> scores;  // The positive ones, ascending.
  double mean = 0;

  bool valid() const { return threshold.has_value(); }
  size_t count() const { return scores.size(); }
};

RankScoreStats rank_score_stats(const DynArray& veterans);

// Whether the veteran is among the best of its box, which no clean-up touches.
bool rank_meets_threshold(const DynValue& veteran, const RankScoreStats& stats);

// From 0 to 1. `scores` is ascending and not empty.
double rank_percentile(i64 value, const std::vector<i64>& scores);

}  // namespace velmor::roster
