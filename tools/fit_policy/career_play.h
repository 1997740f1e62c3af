// Practice Grand Live careers played in this process, each turn seen through the engine's own
// observation and move set. The practice game's own player answers the screens that the engine
// does not decide (events, races, the shop); on each ordinary turn the teacher labels the state,
// and either the teacher's move or the policy's is sent.
#pragma once

#include <optional>

#include "engines/network/dense_layers.h"
#include "fit_policy/policy_fit.h"
#include "platform/files.h"

namespace velmor::fit {

// Where a world's master data and engine files were written for the brain to build from.
struct PracticeInstall {
  u64 world_seed = 1;
  Path folder;
};
PracticeInstall practice_install(u64 world_seed, const Path& folder);

struct CareerRecord {
  std::vector<TurnSample> turns;
  bool goals_met = false;
  double final_points = 0;  // the rank score of the last turn seen
};

enum class Mover : u8 { Teacher, Policy };

// The brain is built with `layers`, and the mover's choice is sent on each turn. The career's
// draws come from `career_seed`. An Error carries the text of what stopped the brain.
CareerRecord career_play(const PracticeInstall& install, u64 career_seed,
                         const engines::NetworkLayers& layers, Mover mover);

}  // namespace velmor::fit
