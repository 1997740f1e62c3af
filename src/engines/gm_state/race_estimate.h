// The chance that a race's requirement is met, by the fitted race outcome model: once for a
// single run and once counting the re-runs the trainee may still spend (one clock each, at most
// three). The look-ahead asks the same questions for many states, so every answer is kept in the
// decision's feature cache.
#pragma once

#include <vector>

#include "engines/gm_race/race_model.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct GmFeatureCache;

struct RaceEstimate {
  bool present = false;
  double single = 0;
  double with_reruns = 0;
};

RaceEstimate race_success_estimate(GmFeatureCache& cache, const SimWorld& world,
                                   const SimState& state, const RaceEntrant& entrant, i64 race_id,
                                   RaceKind kind, i64 kind_argument, i64 reruns);
// The means over the races that give an estimate; (0, 0) when none does.
RaceEstimate race_success_mean(GmFeatureCache& cache, const SimWorld& world, const SimState& state,
                               const RaceEntrant& entrant, const std::vector<i64>& race_ids,
                               RaceKind kind, i64 kind_argument, i64 reruns);

// By turn, then by id; stable.
std::vector<const RouteTarget*> sort_targets_by_turn(const std::vector<RouteTarget>& targets);

}  // namespace velmor::engines
