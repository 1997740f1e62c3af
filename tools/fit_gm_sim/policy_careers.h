// Whether the simulator ranks players as the practice game does: each player of a fixed set plays
// the same practice Grand Masters careers in the practice game and, from the first home turn of
// each, in the simulator, and the two mean rank scores of the players are compared by their ranks.
// A player sees only the simulator's state of the turn, so that both games ask it the same thing.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engines/simulator/sim_step.h"
#include "fit_policy/counter_stream.h"

namespace velmor::fit {

struct TurnPolicy {
  std::string name;
  // The move of a home turn; `draws` are the player's own dice.
  std::function<engines::SimAction(const engines::SimWorld&, const engines::SimState&,
                                   CounterStream&)>
      pick;
};

// Rule players with their limits, random play, players that keep to one stat or to races, and
// mixtures of rules and random play.
std::vector<TurnPolicy> rank_policies();
// A uniform pick among the turn's legal moves.
engines::SimAction random_move(const engines::SimWorld& world, const engines::SimState& state,
                               CounterStream& draws);

struct PolicyScores {
  std::string name;
  double practice = 0;        // the practice game's mean rank score of its finished trainees
  double simulated = 0;       // the simulator's mean estimate over its streams
  double missed_targets = 0;  // the share of simulated careers that ended on a missed target
  double practice_missed_targets = 0;  // the share of practice careers that missed a goal
};

// The careers of `seeds` played by `policy`, in the practice world `world_seed` and in `world`.
PolicyScores policy_scores(const engines::SimWorld& world, u64 world_seed, const TurnPolicy& policy,
                           const std::vector<u64>& seeds, u32 streams, int threads);

// Spearman's rank correlation, tied values sharing their mean rank; 0 for fewer than two pairs
// or a side without spread.
double spearman_correlation(std::span<const double> x, std::span<const double> y);

}  // namespace velmor::fit
