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

// At level 1, by facility.
constexpr std::array<FacilityYield, kStatCount> kFirstLevelYields{{{{12, 0, 5, 0, 0}, 5, -19},
                                                                   {{0, 12, 0, 5, 0}, 5, -19},
                                                                   {{0, 6, 11, 0, 0}, 5, -19},
                                                                   {{3, 0, 3, 11, 0}, 5, -21},
                                                                   {{3, 0, 0, 0, 10}, 6, 6}}};

// A facility rises a level with use up to this one; the summer camp trains at it.
constexpr int kMaxFacilityLevel = 5;

// Each level above the first adds a point of the facility's own stat and spends a point more of
// energy; the skill points stay those of level 1.
constexpr FacilityYield facility_yield(int facility, int level) {
  FacilityYield yield = kFirstLevelYields[static_cast<std::size_t>(facility)];
  const int levels_gained = level - 1;
  yield.stats[static_cast<std::size_t>(facility)] += levels_gained;
  if (yield.energy < 0) yield.energy -= levels_gained;
  return yield;
}

}  // namespace velmor::practice
