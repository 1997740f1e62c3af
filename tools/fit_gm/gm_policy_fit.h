// The fit of the first-generation model's networks from labelled turns: the policy learns the
// teacher's action by cross-entropy over the legal actions alone, the critic the career's final
// score. The dense layers and their optimiser are those of the Grand Live fit.
#pragma once

#include "fit_gm/gm_career_play.h"
#include "fit_policy/network_fit_steps.h"

namespace velmor::fit {

struct GmSchedule {
  size_t hidden = 128;       // both policy layers
  size_t value_hidden = 64;  // both critic layers
  int epochs = 40;
  int value_epochs = 30;
  size_t batch = 64;
  double learning_rate = 1e-3;
};

using GmFitResult = NetworkFitResult;

// `seed` draws the first weights and the order of the turns; `threads` changes nothing but time.
GmFitResult gm_policy_fit(const std::vector<GmSample>& training,
                          const std::vector<GmSample>& held_out, const GmSchedule& schedule,
                          u64 seed, int threads);

// Picked as the player picks: the best legal score, ties to the later action.
size_t gm_policy_pick(const engines::NetworkLayers& network, const GmSample& sample);
double gm_policy_agreement(const engines::NetworkLayers& network,
                           const std::vector<GmSample>& samples);

}  // namespace velmor::fit
