// Practice Grand Live careers played in this process, each turn seen through the engine's own
// observation and move set. The practice game's own player answers the screens that the engine
// does not decide (events, races, the shop); on each ordinary turn the lesson rules label the
// lessons, seen with the board's squares open, and the GL engine the turn's command, and either
// the teacher's move or the policy's is sent.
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

// Who moves: the teacher, the policy's most probable slot, or a slot drawn from the policy's
// probabilities (the policy-gradient rounds), each draw from the career's own counter stream.
enum class Mover : u8 { Teacher, Policy, Sampled };

// The brain is built with `layers`, and the mover's choice is sent on each turn. The career's
// draws come from `career_seed`; a sampling mover's from `draw_seed` and the career's seed. An
// Error carries the text of what stopped the brain.
CareerRecord career_play(const PracticeInstall& install, u64 career_seed,
                         const engines::NetworkLayers& layers, Mover mover, u64 draw_seed = 0);

struct Played {
  std::vector<TurnSample> turns;  // in seed order
  std::vector<double> points;     // each career's final rank score, in seed order
  double mean_points = 0;
  double goals_share = 0;
};

// Careers on seeds first.. first+count-1, on up to `threads` threads; what they give in seed
// order, so the threads change nothing but the time.
Played careers_play(const PracticeInstall& install, u64 first, u64 count,
                    const engines::NetworkLayers& layers, Mover mover, int threads,
                    u64 draw_seed = 0);

}  // namespace velmor::fit
