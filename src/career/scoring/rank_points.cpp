/*
 * Converts stats to rank points and prices gains as the difference between two such values.
 * stat_rank_points is the base of it all: a table built at compile time up to 1200, straight lines
 * between knots above that, and a fixed rate past the last knot. Fractional gains go through
 * interpolated_points, which blends two neighbouring whole stats. Nothing here keeps state between
 * calls.
 */
#include "career/scoring/rank_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace velmor::career {
namespace {

constexpr i64 kTableTop = 1200;
constexpr size_t kBandWidth = 50;

// What each further point is worth, by its band of fifty and its last digit.
constexpr u8 kSteps[][10] = {
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 1, 1, 1, 0, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 2, 1, 1, 2},
    {1, 2, 1, 2, 2, 1, 2, 1, 2, 2},
    {1, 2, 2, 2, 2, 1, 2, 2, 2, 2},
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 3},
    {2, 2, 3, 2, 3, 2, 2, 3, 2, 3},
    {2, 3, 2, 3, 3, 2, 3, 2, 3, 3},
    {2, 3, 3, 3, 3, 2, 3, 3, 3, 3},
    {2, 3, 3, 3, 3, 3, 3, 3, 3, 3},
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 4},
    {3, 3, 3, 4, 3, 3, 4, 3, 3, 4},
    {3, 3, 4, 3, 4, 3, 3, 4, 3, 4},
    {3, 4, 3, 4, 3, 4, 3, 4, 3, 4},
    {3, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 5},
    {4, 4, 4, 4, 5, 4, 4, 4, 4, 5},
    {4, 4, 4, 5, 4, 4, 5, 4, 4, 5},
    {5, 5, 5, 5, 6, 5, 5, 5, 5, 6},
    {5, 6, 5, 6, 5, 6, 5, 6, 5, 6},
    {6, 7, 6, 7, 7, 6, 7, 6, 7, 7},
    {6, 7, 7, 7, 7, 6, 7, 7, 7, 7},
    {6},
};

// Running total of the steps: stat 100 takes row 100 / 50 = 2 and digit 0, so it adds 1 to the 65
// points of stat 99 and gives 66. The last row needs a single entry, since only 1200 reaches it.
// The total there is 3841, equal to the first knot, so the two parts join without a jump.
constexpr auto kTable = [] {
  std::array<i64, kTableTop + 1> table{};
  for (size_t stat = 1; stat < table.size(); ++stat) {
    table[stat] = table[stat - 1] + kSteps[stat / kBandWidth][stat % 10];
  }
  return table;
}();

struct Knot {
  i64 stat;
  i64 points;
};

// Above the table only some values are known; the rest lie on straight lines between them.
constexpr Knot kKnots[] = {
    {1200, 3841}, {1202, 3857}, {1203, 3865}, {1212, 3936}, {1220, 4001}, {1236, 4132},
    {1264, 4368}, {1266, 4386}, {1270, 4420}, {1271, 4429}, {1285, 4553}, {1300, 4688},
    {1317, 4845}, {1324, 4910}, {1345, 5112}, {1352, 5180}, {1358, 5239}, {1364, 5298},
    {1368, 5338}, {1370, 5359}, {1371, 5369}, {1372, 5379}, {1384, 5500}, {1389, 5551},
    {1397, 5634}, {1399, 5654}, {1407, 5798}, {1413, 5802}, {1421, 5887}, {1424, 5919},
    {1429, 5972}, {1434, 6027}, {1443, 6125}, {1445, 6147}, {1447, 6169}, {1456, 6269},
    {1459, 6302}, {1467, 6393}, {1473, 6461}, {1475, 6484}, {1477, 6507}, {1483, 6575},
    {1489, 6644}, {1546, 7328}, {1555, 7439}, {1557, 7464}, {1558, 7476}, {1560, 7501},
    {1564, 7551}, {1572, 7653}, {1585, 7818}, {1588, 7857}, {1589, 7869}, {1594, 7934},
    {1600, 8013}, {1604, 8065}, {1605, 8078}, {1665, 8889}, {1684, 9155},
};
constexpr i64 kPointsPerStatAboveKnots = 14;

// Far above any stat of the game, and low enough that no sum here can overflow.
constexpr i64 kHighestStat = 1'000'000'000'000;

i64 bounded(i64 stat) { return std::clamp(stat, -kHighestStat, kHighestStat); }

double interpolated_points(double stat) {
  // The limit keeps the cast to i64 in range. For 100.5 the neighbours are worth 66 and 67, which
  // gives 66.5.
  const double floor = std::floor(std::min(stat, static_cast<double>(kHighestStat)));
  const auto whole = static_cast<i64>(floor);
  const i64 below = stat_rank_points(whole);
  const i64 step = stat_rank_points(whole + 1) - below;
  return static_cast<double>(below) + (stat - floor) * static_cast<double>(step);
}

}  // namespace

i64 stat_rank_points(i64 stat) {
  if (stat < 1) return 0;
  if (stat <= kTableTop) return kTable[static_cast<size_t>(stat)];

  const Knot* above = std::ranges::upper_bound(kKnots, stat, {}, &Knot::stat);
  // There is a knot before `above` because stat is over 1200 here and the first knot is at 1200.
  const Knot& below = *std::prev(above);
  if (above == std::end(kKnots)) {
    // 1700 is 16 past the last knot: 9155 + 14 * 16 = 9379.
    return below.points + kPointsPerStatAboveKnots * (bounded(stat) - below.stat);
  }
  const double slope = static_cast<double>(above->points - below.points) /
                       static_cast<double>(above->stat - below.stat);
  // For 1201 the slope is (3857 - 3841) / 2 = 8, which gives 3849.
  return below.points + std::llround(static_cast<double>(stat - below.stat) * slope);
}

double rank_points_gain(double gain, i64 current, i64 cap) {
  if (!(gain > 0)) return 0;
  double reached = static_cast<double>(current) + gain;
  if (cap >= 1) reached = std::min(reached, static_cast<double>(cap));
  // A stat already at or over its cap earns 0 instead of a negative gain. From 1190, a gain of 30
  // under a cap of 1200 earns 3841 - 3773 = 68.
  if (reached <= static_cast<double>(current)) return 0;
  return interpolated_points(reached) - static_cast<double>(stat_rank_points(current));
}

double rank_points_gain(const PerStat<double>& gains, const PerStat<i64>& current,
                        const PerStat<i64>& caps) {
  double total = 0;
  for (size_t i = 0; i < kStatCount; ++i) {
    total += rank_points_gain(gains[i], current[i], caps[i]);
  }
  return total;
}

double rank_points_slope(const PerStat<i64>& stats) {
  constexpr i64 kSpan = 20;
  i64 sum = 0;
  for (const i64 stat : stats) sum += bounded(stat);
  const i64 average = sum / static_cast<i64>(kStatCount);
  // Single steps are uneven, so the slope is averaged over 20 points: from 600 to 620 the table
  // rises by 62, which gives 3.1.
  return static_cast<double>(stat_rank_points(average + kSpan) - stat_rank_points(average)) / kSpan;
}

}  // namespace velmor::career
