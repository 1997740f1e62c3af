/*
 * Rates a trainee by looking each stat up in a precomputed curve, adding the five results and then
 * twice the extra amount. The curve is built once, on the first lookup, and read from then on. Its
 * sums are kept tenfold as integers and rounded only when an entry is stored, so rounding errors
 * do not build up from one stat to the next.
 */
#include "engines/simulator/rank_score.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmor::engines {
namespace {

// Points per stat, tenfold, in steps of fifty stats up to 1200 and of ten stats above.
constexpr std::array<i64, 25> kLowSteps{5,  8,  10, 13, 16, 18, 21, 24, 26, 28, 29, 30, 31,
                                        33, 34, 35, 39, 41, 42, 43, 52, 55, 66, 68, 68};
constexpr std::array<i64, 81> kHighSteps{
    79,  80,  81,  83,  84,  85,  86,  88,  89,  90,  92,  93,  94,  96,  97,  98,  100,
    101, 102, 103, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 119, 121, 122,
    123, 124, 126, 127, 128, 130, 131, 132, 134, 135, 136, 138, 139, 140, 141, 143, 144,
    145, 147, 148, 149, 151, 152, 153, 155, 156, 157, 159, 160, 161, 162, 164, 165, 166,
    168, 169, 170, 172, 173, 174, 176, 177, 178, 179, 181, 182, 182};
// The tenfold sum the first loop reaches at 1200, so the curve goes on without a jump; a change to
// kLowSteps has to be carried over here.
constexpr i64 kHighStart = 38413;
constexpr i64 kTopStart = 142979;
constexpr i64 kPointsAt2001 = 14298;
constexpr i64 kTopIncrement = 183;
constexpr i64 kTopCycle = 25;

// A tenth, rounded to the nearest with ties to even.
i64 tenth(i64 sum) { return static_cast<i64>(std::nearbyint(static_cast<double>(sum) / 10.0)); }

std::vector<i64> build_points() {
  std::vector<i64> points(kTopRatedStat + 1, 0);
  i64 sum = 0;
  for (i64 s = 1; s <= 1200; ++s) {
    const i64 k = s <= 49 ? 0 : s / 50;
    sum += kLowSteps[static_cast<std::size_t>(std::min<i64>(k, 24))];
    points[static_cast<std::size_t>(s)] = tenth(sum);
  }
  sum = kHighStart;
  for (i64 s = 1201; s <= 2000; ++s) {
    // The first step covers nine stats and the later ones ten: 1209 still adds 79, 1210 adds 80,
    // and 2000 alone uses the last entry.
    const i64 k = s <= 1209 ? 0 : (s - 1200) / 10;
    sum += kHighSteps[static_cast<std::size_t>(std::min<i64>(k, 80))];
    points[static_cast<std::size_t>(s)] = tenth(sum);
  }
  points[2001] = kPointsAt2001;
  i64 increment = kTopIncrement;
  sum = kTopStart;
  i64 cycle = 1;
  for (i64 s = 2002; s <= kTopRatedStat; ++s) {
    // The increment grows on the 25th stat of each cycle, before it is added: 2002 to 2025 add 183
    // each, 2026 to 2050 add 184.
    if (cycle == kTopCycle) increment += 1;
    sum += increment;
    points[static_cast<std::size_t>(s)] = tenth(sum);
    cycle = cycle == kTopCycle ? 1 : cycle + 1;
  }
  return points;
}

}  // namespace

i64 rank_stat_points(i64 stat) {
  static const std::vector<i64> kPoints = build_points();
  // Stats outside the curve take its end values: 3000 scores as 2500, and a negative stat as 0.
  return kPoints[static_cast<std::size_t>(std::clamp<i64>(stat, 0, kTopRatedStat))];
}

i64 rank_score_estimate(const std::array<i64, 5>& stats, i64 extra) {
  i64 score = 0;
  for (const i64 stat : stats) score += rank_stat_points(stat);
  return score + 2 * extra;
}

}  // namespace velmor::engines
