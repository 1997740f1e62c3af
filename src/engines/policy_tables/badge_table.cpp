/*
 * Fills the badge lookup with three nested loops whose order fixes the layout: cell (a, b, m) sits
 * at (a × 128 + b) × 16 + m.
 */
#include "engines/policy_tables/badge_table.h"

#include "core/text/numbers.h"

namespace velmor::engines {

std::vector<i64> badge_table() {
  std::vector<i64> cells;
  cells.reserve(kBadgeGauges * kBadgeBonuses * kBadgeBases);
  for (u64 a = 0; a < kBadgeGauges; ++a) {
    for (u64 b = 0; b < kBadgeBonuses; ++b) {
      const double raise = 1.0 + static_cast<double>(b) / 100.0;
      const double flat = static_cast<double>(a * b) / 100.0;
      for (u64 m = 0; m < kBadgeBases; ++m) {
        // For a 50, b 10, m 7: 7.7 + 5 + 0.5 = 13.2, stored as 13.
        cells.push_back(saturating_int(static_cast<double>(m) * raise + flat + 0.5));
      }
    }
  }
  return cells;
}

}  // namespace velmor::engines
