#include "roster/veterans/rank_score_stats.h"

#include <algorithm>
#include <numeric>

#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {
namespace {

constexpr size_t kFewestScores = 4;
constexpr size_t kThresholdPercentile = 75;
constexpr double kLowestThreshold = 10'000;

double interpolated_percentile(const std::vector<i64>& scores, size_t percent) {
  const double position = static_cast<double>((scores.size() - 1) * percent) / 100.0;
  const auto below = static_cast<size_t>(position);
  const size_t above = std::min(below + 1, scores.size() - 1);
  const double fraction = position - static_cast<double>(below);
  return static_cast<double>(scores[below]) +
         static_cast<double>(scores[above] - scores[below]) * fraction;
}

}  // namespace

RankScoreStats rank_score_stats(const DynArray& veterans) {
  RankScoreStats stats;
  for (const DynValue& veteran : veterans) {
    if (!rank_missing(veteran)) stats.scores.push_back(veteran_rank_score(veteran));
  }
  if (stats.scores.empty()) return stats;
  std::ranges::sort(stats.scores);
  const i128 sum = std::accumulate(stats.scores.begin(), stats.scores.end(), i128{0});
  stats.mean = static_cast<double>(sum) / static_cast<double>(stats.count());
  if (stats.count() >= kFewestScores) {
    stats.threshold =
        std::max(kLowestThreshold, interpolated_percentile(stats.scores, kThresholdPercentile));
  }
  return stats;
}

bool rank_meets_threshold(const DynValue& veteran, const RankScoreStats& stats) {
  return stats.threshold && static_cast<double>(veteran_rank_score(veteran)) >= *stats.threshold;
}

double rank_percentile(i64 value, const std::vector<i64>& scores) {
  const auto [first, last] = std::ranges::equal_range(scores, value);
  const auto below = first - scores.begin();
  const auto at_or_below = last - scores.begin();
  return static_cast<double>(below + at_or_below) / static_cast<double>(2 * scores.size());
}

}  // namespace velmor::roster
