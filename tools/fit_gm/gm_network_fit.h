// The fit of a Grand Masters model's networks from labelled decisions: the policy learns the
// teacher's action by cross-entropy over the legal actions alone, the critic the career's final
// score. An epoch replaces the incumbent only when it does better on the held-out decisions. The
// dense layers and their optimiser are those of the Grand Live fit.
#pragma once

#include "fit_gm/gm_policy_fit.h"
#include "fit_policy/network_fit_steps.h"

namespace velmor::fit {

// Streams of the fit's draws, apart from those of the career play.
inline constexpr NetworkFitStreams kGmFitStreams{
    .policy_start = 11, .value_start = 12, .policy_order = 200, .value_order = 20000};

// `agreement_of(network, samples)` is the share of samples whose label the policy picks.
template <size_t Inputs, size_t Actions, class Sample, class Agreement>
GmFitResult gm_network_fit(const std::vector<Sample>& training, const std::vector<Sample>& held_out,
                           const GmSchedule& schedule, u64 seed, int threads,
                           Agreement&& agreement_of) {
  return network_fit<Inputs, Actions>(
      training, held_out, schedule, kGmFitStreams, seed, threads,
      [](const Sample& sample) { return sample.label; }, agreement_of);
}

}  // namespace velmor::fit
