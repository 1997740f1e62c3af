/*
 * Builds the ordered list of distinct TP costs to try.
 */
#include "activities/independent_training/start/tp_cost.h"

#include <algorithm>

namespace velmor::activities {

std::vector<i64> tp_cost_candidates(std::optional<i64> learned, i64 base, bool boost) {
  const i64 b = std::max<i64>(base, 0);
  const i64 factor = boost ? 2 : 1;
  const i64 half = b / 2;
  std::vector<i64> costs;
  // With base 30, a boost and nothing learned, this gives 60, 30, 15; repeats and zeros drop out.
  for (const i64 cost : {learned.value_or(0), b * factor, b, half * factor, half, b * 2}) {
    if (cost > 0 && std::find(costs.begin(), costs.end(), cost) == costs.end()) {
      costs.push_back(cost);
    }
  }
  return costs;
}

}  // namespace velmor::activities
