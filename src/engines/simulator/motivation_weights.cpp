#include <algorithm>

#include "engines/simulator/gm_residuals.h"

namespace velmor::engines {
namespace {

// A row observed fewer times than this borrows from the other rows.
constexpr double kTrustedRowCount = 10;
constexpr std::size_t kShiftedKind = 1;

double row_sum(const std::array<double, 5>& row) {
  double sum = 0;
  for (const double w : row) sum += w;
  return sum;
}

// Kind 1's trusted rows, each change from level r to c moved onto m + (c - r).
std::array<double, 5> shifted_pool(const MoodMatrix& matrix, std::size_t m) {
  std::array<double, 5> pool{};
  for (std::size_t r = 0; r < 5; ++r) {
    if (row_sum(matrix[r]) < kTrustedRowCount) continue;
    for (std::size_t c = 0; c < 5; ++c) {
      const auto to = std::clamp<i64>(static_cast<i64>(m + c) - static_cast<i64>(r), 0, 4);
      pool[static_cast<std::size_t>(to)] += matrix[r][c];
    }
  }
  return pool;
}

}  // namespace

std::array<double, 5> motivation_change_weights(const GmResiduals& residuals, std::size_t k,
                                                i64 m) {
  const auto row = static_cast<std::size_t>(std::clamp<i64>(m, 1, 5) - 1);
  if (k < kResultClasses) {
    const std::array<double, 5>& own = residuals.mood[k][row];
    if (row_sum(own) >= kTrustedRowCount) return own;
    if (k == kShiftedKind && residuals.global) {
      const std::array<double, 5> pool = shifted_pool(residuals.mood[k], row);
      if (row_sum(pool) > 0) return pool;
    }
  }
  std::array<double, 5> all{};
  for (const MoodMatrix& matrix : residuals.mood) {
    for (std::size_t c = 0; c < 5; ++c) all[c] += matrix[row][c];
  }
  return all;
}

}  // namespace velmor::engines
