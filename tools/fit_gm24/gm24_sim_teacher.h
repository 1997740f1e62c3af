// The look-ahead teacher of GM-24 in the simulator: each option of a decision is applied to the
// turn's simulated state and the career is played out from it by the simulator's baseline turn
// rule, several times on keyed dice that every option shares (common random numbers), and scored
// by the rank score estimate of the trainee's final stats.
#pragma once

#include <span>
#include <vector>

#include "engines/simulator/gm_action_layout.h"

namespace velmor::fit {

// The limits with which the engine itself asks the baseline rule.
inline constexpr i64 kBaselineFailLimit = 20;
inline constexpr i64 kBaselineVitalLimit = 45;

// One option of a decision: a command index with or without the wisdom, or a skill purchase
// option (1 to 3; 0 holds) before the turn's own baseline command.
struct SimOption {
  u64 command = 0;
  bool wisdom = false;
  int skill_option = -1;  // none: a command decision
};

// The mean estimate of each option over `rollouts` careers; the dice of rollout k are keyed by
// `seed` and k alone. An option that the simulator cannot apply scores as the rule's own turn.
std::vector<double> sim_option_scores(const engines::SimWorld& world,
                                      const engines::SimState& start,
                                      std::span<const SimOption> options, u64 rollouts, u64 seed);

}  // namespace velmor::fit
