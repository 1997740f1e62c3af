/*
 * Fits the policy and value networks by handing the shared fitting routine this problem's input
 * width, slot count, draw streams, label and score. The label is the teacher's slot, and the score
 * is the share of samples on which the engine's own forward picks it. The softmax and the layer
 * import are helpers that the improvement rounds also build on.
 */
#include "fit_policy/policy_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fit_policy/network_fit_steps.h"

namespace velmor::fit {
namespace {

// Streams of the fit's draws.
constexpr NetworkFitStreams kStreams{
    .policy_start = 1, .value_start = 2, .policy_order = 100, .value_order = 10000};

}  // namespace

std::vector<double> legal_softmax(const std::vector<double>& scores,
                                  const std::array<u8, kSlots>& legal) {
  return masked_softmax(scores, legal);
}

std::vector<double> legal_softmax(const std::vector<float>& scores,
                                  const std::array<u8, kSlots>& legal) {
  // Widening the scores selects the double overload, so both score types go through the same
  // masking.
  return legal_softmax(std::vector<double>(scores.begin(), scores.end()), legal);
}

DenseFit dense_fit_import(const engines::NetworkLayers& layers, size_t first) {
  DenseFit net;
  for (size_t l = 0; l < 3; ++l) {
    // Reads layers `first` to `first + 2`, so `layers` must hold that many; with `first` = 3 these
    // are 3, 4 and 5.
    const engines::DenseLayer& layer = layers.layers[first + l];
    net.sizes[l] = layer.n_in;
    net.sizes[l + 1] = layer.n_out;
    net.weights[l].assign(layer.weights.begin(), layer.weights.end());
    net.bias[l].assign(layer.bias.begin(), layer.bias.end());
  }
  return net;
}

double policy_agreement(const engines::NetworkLayers& layers,
                        const std::vector<TurnSample>& samples) {
  // Without this, no samples would mean dividing zero by zero.
  if (samples.empty()) return 0;
  size_t agreed = 0;
  for (const TurnSample& sample : samples) {
    const std::vector<u8> flags(sample.legal.begin(), sample.legal.end());
    const std::vector<float> scores =
        engines::mlp_policy_forward(layers, sample.observation, flags);
    // The engine keeps the first of equal scores.
    const auto best = std::max_element(scores.begin(), scores.end());
    agreed += static_cast<size_t>(best - scores.begin()) == sample.move ? 1 : 0;
  }
  return static_cast<double>(agreed) / static_cast<double>(samples.size());
}

FitResult policy_fit(const std::vector<TurnSample>& training,
                     const std::vector<TurnSample>& held_out, const FitSchedule& schedule, u64 seed,
                     int threads) {
  return network_fit<kObservationWidth, kSlots>(
      training, held_out, schedule, kStreams, seed, threads,
      [](const TurnSample& sample) { return sample.move; }, policy_agreement);
}

}  // namespace velmor::fit
