// Chooses which optional race turns to run around the turns that already hold a race, so that the
// trainee never races for too long without a break.
#pragma once

#include <map>
#include <set>

#include "platform/types.h"

namespace velmor::career {

// The best race that a free turn offers.
struct CandidateRace {
  i64 value = 0;
  bool g1 = false;
};

// The candidate turns that give the most G1 races, then the most value, then the most races, then
// the earliest turns. Three or more races in a row that include a chosen one must all be G1.
// `forced` tells for each turn that already holds a race whether that race is a G1.
std::set<i64> pick_race_turns_g1_first(const std::map<i64, bool>& forced,
                                       const std::map<i64, CandidateRace>& candidates);

// The candidate turns of the greatest total value under which no run of race turns that includes a
// chosen one is longer than `cap`.
std::set<i64> pick_race_turns_capped(const std::set<i64>& forced,
                                     const std::map<i64, i64>& candidates, i64 cap);

}  // namespace velmor::career
