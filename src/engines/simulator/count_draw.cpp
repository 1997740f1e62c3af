/*
 * Maps u to a count by adding up shares of the weights until the running sum passes u. One mode
 * favours small counts by weighing each with a tail of the table; the other looks only at totals
 * not yet ruled out by what was seen.
 */
#include "engines/simulator/count_draw.h"

#include <algorithm>
#include <numeric>

namespace velmor::engines {
namespace {

constexpr i64 kSmallestTotal = 2;

i64 from_scratch(const std::vector<double>& p, double u) {
  const std::size_t n = p.size();
  std::vector<double> w(n + 1, 0.0);
  w[0] = std::accumulate(p.begin(), p.end(), 0.0);
  for (std::size_t j = 1; j <= n; ++j)
    w[j] = std::accumulate(p.begin() + static_cast<std::ptrdiff_t>(j - 1), p.end(), 0.0);
  const double total = std::accumulate(w.begin(), w.end(), 0.0);
  double running = 0;
  for (std::size_t j = 0; j <= n; ++j) {
    running += w[j] / total;
    if (running > u) return static_cast<i64>(j) + 1;
  }
  // Reached through rounding, or when all weights are 0 and the shares become NaN.
  return static_cast<i64>(n) + 1;
}

// A total equal to seen returns 1, not 0. With weights {1, 2, 1} and seen = 3, u = 0.5 gives 1 and
// u = 0.9 gives 2.
i64 still_to_come(const std::vector<double>& p, i64 seen, double u) {
  const auto n = static_cast<i64>(p.size());
  if (n + 1 < seen) return 1;
  const i64 first = std::max(seen, kSmallestTotal);
  double sum = 0;
  for (i64 t = first; t <= n + 1; ++t) sum += p[static_cast<std::size_t>(t - kSmallestTotal)];
  if (sum <= 0) return 1;
  double running = 0;
  for (i64 t = first; t <= n + 1; ++t) {
    running += p[static_cast<std::size_t>(t - kSmallestTotal)] / sum;
    if (running > u) return t - seen + 1;
  }
  return n + 1 - seen + 1;
}

}  // namespace

i64 count_table_draw(const std::vector<double>& p, CountDrawMode mode, i64 seen, double u) {
  return mode == CountDrawMode::still_to_come ? still_to_come(p, seen, u) : from_scratch(p, u);
}

}  // namespace velmor::engines
