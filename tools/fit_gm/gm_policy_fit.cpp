/*
 * Binds the shared network fit to GmSample and its input and action sizes, and measures how often
 * a policy repeats the labels. The fit gets that measure as a callback, which runs the network
 * once per sample and compares the legal pick with the label.
 */
#include "fit_gm/gm_policy_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fit_gm/gm_network_fit.h"

namespace velmor::fit {

size_t gm_policy_pick(const engines::NetworkLayers& network, const GmSample& sample) {
  const std::vector<u8> flags(sample.legal.begin(), sample.legal.end());
  const std::vector<float> scores = engines::mlp_policy_forward(network, sample.observation, flags);
  // Action 0 holds the place until a legal action displaces it whatever its score: with scores 5,
  // 2, 2 and action 0 illegal, the pick is 2. With nothing legal it stays 0.
  size_t best = 0;
  for (size_t a = 0; a < kGmActions; ++a) {
    if (sample.legal[a] && (!sample.legal[best] || scores[a] >= scores[best])) best = a;
  }
  return best;
}

double gm_policy_agreement(const engines::NetworkLayers& network,
                           const std::vector<GmSample>& samples) {
  if (samples.empty()) return 0;
  const auto agreed = std::ranges::count_if(samples, [&](const GmSample& sample) {
    return gm_policy_pick(network, sample) == sample.label;
  });
  return static_cast<double>(agreed) / static_cast<double>(samples.size());
}

GmFitResult gm_policy_fit(const std::vector<GmSample>& training,
                          const std::vector<GmSample>& held_out, const GmSchedule& schedule,
                          u64 seed, int threads) {
  return gm_network_fit<kGmInputs, kGmActions>(
      training, held_out, schedule, seed, threads,
      [](const engines::NetworkLayers& network, const std::vector<GmSample>& samples) {
        return gm_policy_agreement(network, samples);
      });
}

}  // namespace velmor::fit
