// Where the career stands against its goals: the next open targets with what each still needs and
// how likely its race is to succeed, the chances of the year-end goddess race and of the finale,
// the fan gaps, the objective race of the turn under each running style, and the race counts.
#pragma once

#include <array>
#include <vector>

#include "engines/gm_race/race_model.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct GmFeatureCache;

enum class TargetKindCode : i64 { race = 0, fans = 1, race_count = 2, other = 3 };

struct TargetEntry {
  u8 present = 0;
  i64 program_id = 0;
  i64 turn = 0;
  i64 turns_until = 0;
  i64 place = 0;
  i64 fans_needed = 0;
  i64 races_needed = 0;
  i64 grade = 0;
  i64 race_id = 0;
  double single = 0;
  double with_retries = 0;
  i64 kind_code = 0;
};

struct TargetFeatures {
  std::array<TargetEntry, 3> targets{};
  i64 bracket_end = 0;  // 24, 48, 72, or 0 after turn 72
  double goddess_chance = 0;
  double finale_chance = 0;
  double finale_with_retries = 0;
  std::array<i64, 3> fan_gaps{};
  i64 bond_102 = 0;
  u8 bond_102_high = 0;
};

struct StyleRaceFeatures {
  i64 running_style = 2;
  i64 program_id = 0;  // the objective race of the turn
  std::array<double, 4> chances{};
  std::array<u8, 4> style_one_hot{};
};

struct RaceCountFeatures {
  i64 consecutive = 0;
  i64 remaining = 0;
  i64 count_w = 0;
  i64 races_run = 0;
  i64 wins_off_objective = 0;
  i64 wins = 0;
  i64 g1_wins = 0;
  i64 latest_place = 0;
  i64 past_targets_met = 0;
  u8 exhausted = 0;
  u8 long_run = 0;
};

TargetFeatures target_features(const SimWorld& world, const SimState& state,
                               const RaceEntrant& entrant, i64 remaining, GmFeatureCache& cache);
StyleRaceFeatures style_race_features(const SimWorld& world, const SimState& state,
                                      const RaceEntrant& entrant, i64 running_style,
                                      GmFeatureCache& cache);
RaceCountFeatures race_count_features(const SimWorld& world, const SimState& state, i64 consecutive,
                                      i64 remaining, i64 count_w);

}  // namespace velmor::engines
