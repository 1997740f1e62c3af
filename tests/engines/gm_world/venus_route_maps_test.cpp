/*
 * Checks how plain rows of integers become keyed maps and lists for the route tables: rows with
 * too few columns are skipped, surplus columns are ignored, and a repeated key takes its later
 * row.
 */
#include "engines/gm_world/venus_route_maps.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(VenusRouteMaps, SkipShortRowsAndKeepTheLaterRowOfAKey) {
  const auto groups =
      spirit_group_map({{1, 9040, 1, 11, 12, 13, 14}, {2, 9041, 2, 21, 22, 23, 24, 25, 99}});
  ASSERT_EQ(groups.size(), 1U);
  EXPECT_EQ(groups.at(2).effect_group_ids[4], 25);
  const auto crystals = crystal_group_map({{9040, 1, 5, 401, 2}, {9040, 1, 6, 411, 3}});
  EXPECT_EQ(crystals.at({9040, 1}).passive_effect_group_id, 6);
  // The third column is the condition value, and a negative one is stored as 0, as -5 shows. A 2
  // in the sixth column means dirt.
  const auto goals = route_race_goal_map({{1, 12, -5, 900, 1600, 2, 900},
                                          {2, 30, 0, 901, 2000, 1, 400},
                                          {3, 40, 3, 902, 2400, 1, 100}});
  EXPECT_EQ(goals.at(1).condition_value_1, 0);
  EXPECT_TRUE(goals.at(1).dirt);
  EXPECT_EQ(goals.at(2).condition_value_1, 0);
  EXPECT_FALSE(goals.at(2).dirt);
  EXPECT_EQ(goals.at(3), (RouteRaceGoal{40, 3, 902, 2400, 100, false}));
  EXPECT_EQ(sprace_turn_list({{50001, 24}, {7}}), (std::vector<std::pair<i64, i64>>{{50001, 24}}));
  EXPECT_TRUE(route_race_turn_map({}).empty());
  EXPECT_EQ(route_race_type3_map({{5, 30, 60000}}).at(5), (std::pair<i64, i64>{30, 60000}));
}

}  // namespace
}  // namespace velmor::engines
