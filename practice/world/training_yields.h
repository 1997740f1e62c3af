// What each facility's training pays before the partners, the mood and the trainee's growth, as
// the trainings pay it and the master data's training effect rows state it.
#pragma once

#include <array>

#include "practice/world/traits.h"

namespace velmor::practice {

// Stat gains, skill points and energy (negative: spent).
struct FacilityYield {
  Stats stats{};
  int skill_points = 0;
  int energy = 0;
};

// At level 1, by facility, outside Grand Masters.
constexpr std::array<FacilityYield, kStatCount> kFirstLevelYields{{{{12, 0, 5, 0, 0}, 5, -19},
                                                                   {{0, 12, 0, 5, 0}, 5, -19},
                                                                   {{0, 6, 11, 0, 0}, 5, -19},
                                                                   {{3, 0, 3, 11, 0}, 5, -21},
                                                                   {{3, 0, 0, 0, 10}, 6, 6}}};

// A facility rises a level with use up to this one; the summer camp trains at it.
constexpr int kMaxFacilityLevel = 5;

// Outside Grand Masters, each level above the first adds a point of the facility's own stat and
// spends a point more of energy; the skill points stay those of level 1.
constexpr FacilityYield facility_yield(int facility, int level) {
  FacilityYield yield = kFirstLevelYields[static_cast<std::size_t>(facility)];
  const int levels_gained = level - 1;
  yield.stats[static_cast<std::size_t>(facility)] += levels_gained;
  if (yield.energy < 0) yield.energy -= levels_gained;
  return yield;
}

// Grand Masters pays a table of its own, by facility and level, whose first and top levels its
// master data's training effect rows state (the summer camp trains at the top level). Its skill
// points stay those of level 1.
constexpr std::array<std::array<FacilityYield, kMaxFacilityLevel>, kStatCount> kGrandMastersYields{
    {{{{{10, 0, 3, 0, 0}, 4, -19},
       {{11, 0, 3, 0, 0}, 4, -20},
       {{12, 0, 3, 0, 0}, 4, -21},
       {{13, 0, 4, 0, 0}, 4, -23},
       {{15, 0, 6, 0, 0}, 4, -25}}},
     {{{{0, 8, 0, 5, 0}, 4, -20},
       {{0, 9, 0, 6, 0}, 4, -21},
       {{0, 10, 0, 6, 0}, 4, -22},
       {{0, 11, 0, 7, 0}, 4, -24},
       {{0, 13, 0, 9, 0}, 4, -26}}},
     {{{{0, 3, 9, 0, 0}, 4, -20},
       {{0, 4, 10, 0, 0}, 4, -21},
       {{0, 4, 11, 0, 0}, 4, -22},
       {{0, 5, 12, 0, 0}, 4, -24},
       {{0, 7, 14, 0, 0}, 4, -26}}},
     {{{{2, 0, 2, 9, 0}, 4, -20},
       {{2, 0, 3, 10, 0}, 4, -21},
       {{2, 0, 3, 11, 0}, 4, -22},
       {{3, 0, 3, 12, 0}, 4, -24},
       {{4, 0, 5, 14, 0}, 4, -26}}},
     {{{{2, 0, 0, 0, 8}, 5, 5},
       {{2, 0, 0, 0, 9}, 5, 5},
       {{2, 0, 0, 0, 10}, 5, 5},
       {{3, 0, 0, 0, 11}, 5, 5},
       {{5, 0, 0, 0, 13}, 5, 5}}}}};

constexpr FacilityYield grand_masters_yield(int facility, int level) {
  return kGrandMastersYields[static_cast<std::size_t>(facility)]
                            [static_cast<std::size_t>(level - 1)];
}

}  // namespace velmor::practice
