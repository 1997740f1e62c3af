// Practice Grand Live careers played in this process, every decision as Velmor makes it: each
// home turn's lessons and command through the engine's own observation and move set (the lesson
// rules and the GL engine label them, and the teacher's move or the policy's is sent), the races
// by Velmor's race planner and the events by its event rules, with the engine's override when the
// policy plays (the teacher's careers are the rules' own). The practice game's own player only
// steps through races and lives, and buys the skills before a race.
#pragma once

#include <memory>
#include <optional>

#include "engines/network/dense_layers.h"
#include "fit_policy/policy_fit.h"
#include "platform/files.h"

namespace velmor::data {
struct GameDataSnapshot;
}

namespace velmor::fit {

// Where a world's master data and engine files were written for the brain to build from, and the
// data folder that Velmor builds from them.
struct PracticeInstall {
  u64 world_seed = 1;
  Path folder;
  std::shared_ptr<const data::GameDataSnapshot> game_data;
};
PracticeInstall practice_install(u64 world_seed, const Path& folder);

// The worlds a fit plays: a career's seed picks its world, so the careers of one seed are the same
// whichever set of seeds they are played in.
struct PracticeWorlds {
  std::vector<PracticeInstall> installs;

  const PracticeInstall& of_career(u64 career_seed) const {
    return installs.at(career_seed % installs.size());
  }
};
// Worlds first_world.. first_world+count-1, each in a folder of its own below `folder`.
PracticeWorlds practice_worlds(u64 first_world, u64 count, const Path& folder);

struct CareerRecord {
  std::vector<TurnSample> turns;
  bool goals_met = false;
  double final_points = 0;  // the rank score of the last turn seen
  u64 commands = 0;         // the turns' commands, each the mover's or, refused, the rules'
  u64 races = 0;            // entered on the race planner's word
  u64 engine_events = 0;    // events whose option the engine chose
  int last_turn = 0;        // the game's turn when the career ended
};

// Who moves: the teacher, the policy's most probable slot, or a slot drawn from the policy's
// probabilities (the policy-gradient rounds), each draw from the career's own counter stream.
enum class Mover : u8 { Teacher, Policy, Sampled };

// The brain is built with `layers`, and the mover's choice is sent on each turn. The career's
// draws come from `career_seed`; a sampling mover's from `draw_seed` and the career's seed. An
// Error carries the text of what stopped the brain.
CareerRecord career_play(const PracticeInstall& install, u64 career_seed,
                         const engines::NetworkLayers& layers, Mover mover, u64 draw_seed = 0);

// What a failed goal costs a career in the fit's judgement, in rank points.
inline constexpr double kFailedGoalPoints = 5000;

struct Played {
  std::vector<TurnSample> turns;  // in seed order
  std::vector<double> points;     // each career's final rank score, in seed order
  double mean_points = 0;
  double goals_share = 0;
  // The mean of the rank scores less kFailedGoalPoints for each career that failed a goal: what
  // a step is judged by.
  double mean_score = 0;
  double races = 0;          // per career
  double engine_events = 0;  // per career
};

// Careers on seeds first.. first+count-1, on up to `threads` threads; what they give in seed
// order, so the threads change nothing but the time.
Played careers_play(const PracticeWorlds& worlds, u64 first, u64 count,
                    const engines::NetworkLayers& layers, Mover mover, int threads,
                    u64 draw_seed = 0);

}  // namespace velmor::fit
