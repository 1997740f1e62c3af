// The steps that take the imitating policy past its teacher: clipped policy-gradient rounds on the
// policy's own careers, its moves drawn from its probabilities and the value network as the
// baseline, then an antithetic evolution strategy on common seeds. Each step is kept only when the
// policy plays the held-out seeds better than the incumbent does.
#pragma once

#include <functional>
#include <string_view>

#include "core/value/dyn_value.h"
#include "fit_policy/career_play.h"

namespace velmor::fit {

struct ImproveSchedule {
  int gradient_rounds = 8;
  u64 gradient_careers = 96;
  int gradient_epochs = 2;
  double clip = 0.2;  // of the ratio of the new probability of a move to the one it was played at
  double gradient_learning_rate = 3e-5;
  double value_learning_rate = 3e-5;
  double failed_goal_penalty = kFailedGoalPoints / kPointsScale;  // in the return's units
  int strategy_rounds = 2;
  u64 strategy_pairs = 8;
  u64 strategy_seeds = 9;       // common to both sides of every pair
  double strategy_sigma = 0.1;  // of each layer's root-mean-square weight
};

// The policy that plays now, and how it played the held-out seeds.
struct Incumbent {
  engines::NetworkLayers layers;
  Played held;
};

struct ImproveRun {
  const PracticeWorlds& install;
  u64 seed = 0;        // the fit's; the rounds' seeds and draws are laid out from it
  u64 held_first = 0;  // the held-out seeds
  u64 held_out = 0;
  int threads = 1;
  std::function<void(std::string_view line)> log;
};

// One record per round, of what it scored and whether it was kept.
DynArray policy_improve(const ImproveRun& run, const ImproveSchedule& schedule,
                        Incumbent& incumbent);

}  // namespace velmor::fit
