// The recorded turn outcomes the simulator draws from: per class of turn and turn slot, the rows
// kept from observed careers, their context, and the observed motivation changes. The world model
// parses and fills this record; the step only reads it.
#pragma once

#include <array>
#include <vector>

#include "platform/types.h"

namespace velmor::engines {

constexpr std::size_t kResultClasses = 11;
constexpr std::size_t kTurnSlots = 80;

struct ResidualOutcome {
  std::array<i64, 5> stats{};
  i64 skill_point = 0;
  i64 vital = 0;
  i64 max_vital = 0;
  i64 motivation = 0;
};

using MoodMatrix = std::array<std::array<double, 5>, 5>;
using TurnPools = std::array<std::array<std::vector<i64>, kTurnSlots>, kResultClasses>;

struct GmResiduals {
  std::vector<ResidualOutcome> outcomes;
  std::vector<i64> vital_before;     // -1: not recorded
  std::vector<i64> stat_sum_before;  // -1: not recorded
  std::vector<i64> source_turn;      // -1: not recorded
  std::vector<i64> fans;
  TurnPools pools;
  TurnPools link_pools;  // for decks with the link card
  std::vector<bool> link;
  std::array<std::array<u8, kTurnSlots>, kResultClasses> year_end_flags{};
  std::array<std::vector<ResidualOutcome>, 3> year_end_excess;  // turns 24, 48 and 72
  std::array<MoodMatrix, kResultClasses> mood{};
  i64 fit_careers = 0;
  u32 modelled = 0;
  bool global = false;  // kind 1's motivation rows pool their shifted changes
  bool native_global = false;
};

// Weights of the next motivation 1 to 5 after a turn of class k begun at motivation m.
std::array<double, 5> motivation_change_weights(const GmResiduals& residuals, std::size_t k, i64 m);

}  // namespace velmor::engines
