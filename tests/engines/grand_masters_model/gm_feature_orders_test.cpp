/*
 * Pins the sort orders that decide which candidates come first in the model's input. Each case
 * sorts a short list and compares the whole result, ties included.
 */
#include "engines/grand_masters_model/gm_feature_orders.h"

#include <algorithm>
#include <limits>

#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(FeatureOrders, PutTheCandidatesTheModelSeesFirst) {
  std::vector<OfferPoint> offers = {{100, 30, 7}, {100, 40, 9}, {80, 10, 2}};
  std::ranges::stable_sort(offers, offer_point_order);
  // The lower first value wins; at equal 100 the higher second value goes first, so 40 precedes
  // 30.
  EXPECT_EQ(offers, (std::vector<OfferPoint>{{80, 10, 2}, {100, 40, 9}, {100, 30, 7}}));

  constexpr i64 kBig = std::numeric_limits<i64>::max();
  // Steps go by second over first, highest first: 9/4 leads, then the three at 2 by rising first
  // value. The last two ratios are so close to 1 that doubles cannot tell them apart, and their
  // cross products exceed 64 bits.
  std::vector<HullStep> steps = {{10, 20, 1}, {5, 10, 2},          {3, 6, 4},
                                 {4, 9, 3},   {kBig, kBig - 1, 5}, {kBig - 1, kBig - 2, 6}};
  std::ranges::stable_sort(steps, hull_step_order);
  EXPECT_EQ(steps, (std::vector<HullStep>{{4, 9, 3},
                                          {3, 6, 4},
                                          {5, 10, 2},
                                          {10, 20, 1},
                                          {kBig, kBig - 1, 5},
                                          {kBig - 1, kBig - 2, 6}}));

  std::vector<PickPair> picks = {{5, 1}, {3, 0}, {5, 0}, {3, 0}};
  std::ranges::sort(picks, pick_pair_order);
  // std::unique drops only adjacent equals, so the sort must come first.
  picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
  EXPECT_EQ(picks, (std::vector<PickPair>{{3, 0}, {5, 0}, {5, 1}}));

  std::vector<TurnPair> turns = {{4, 2}, {-1, 9}, {4, 1}};
  std::ranges::sort(turns, turn_pair_order);
  EXPECT_EQ(turns, (std::vector<TurnPair>{{-1, 9}, {4, 1}, {4, 2}}));

  const auto target = [](i64 turn, i64 sort, i64 id) {
    RouteRace race;
    race.turn = turn;
    race.sort = sort;
    race.id = id;
    return race;
  };
  std::vector<RouteRace> targets = {target(30, 2, 1), target(12, 5, 2), target(30, 1, 3),
                                    target(30, 1, 4)};
  std::ranges::stable_sort(targets, open_target_order);
  std::vector<i64> ids;
  for (const RouteRace& race : targets) ids.push_back(race.id);
  // Races 3 and 4 tie on turn and sort and keep their input order.
  EXPECT_EQ(ids, (std::vector<i64>{2, 3, 4, 1}));
}

}  // namespace
}  // namespace velmor::engines
