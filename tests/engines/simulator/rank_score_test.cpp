/*
 * Pins the points per stat at known values, including the flat ends below 0 and above 2500, and
 * then the score that adds them up.
 */
#include "engines/simulator/rank_score.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(RankScore, TheStatCurveHitsItsKnownPoints) {
  const std::vector<std::pair<i64, i64>> known{
      {0, 0},        {1, 0},        {2, 1},        {50, 25},      {100, 66},    {300, 352},
      {600, 1143},   {1000, 2635},  {1200, 3841},  {1201, 3849},  {1300, 4688}, {2000, 14280},
      {2001, 14298}, {2002, 14316}, {2500, 23905}, {3000, 23905}, {-5, 0}};
  for (const auto& [stat, points] : known) EXPECT_EQ(rank_stat_points(stat), points) << stat;
  for (i64 s = 1; s <= kTopRatedStat; ++s) EXPECT_GE(rank_stat_points(s), rank_stat_points(s - 1));
}

// One stat of 1200 is worth 3841 points, so five give 19205, and the extra 100 counted twice makes
// 19405.
TEST(RankScore, SumsTheStatsAndCountsTheExtraTwice) {
  EXPECT_EQ(rank_score_estimate({0, 0, 0, 0, 0}, 0), 0);
  EXPECT_EQ(rank_score_estimate({1200, 1200, 1200, 1200, 1200}, 100), 19405);
}

}  // namespace
}  // namespace velmor::engines
