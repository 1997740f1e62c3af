#include "fit_policy/policy_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fit_policy/network_fit_steps.h"

namespace velmor::fit {
namespace {

// Streams of the fit's draws.
enum Stream : u64 { kPolicyStart = 1, kValueStart = 2, kPolicyOrder = 100, kValueOrder = 10000 };

}  // namespace

std::vector<double> legal_softmax(const std::vector<double>& scores,
                                  const std::array<u8, kSlots>& legal) {
  return masked_softmax(scores, legal);
}

std::vector<double> legal_softmax(const std::vector<float>& scores,
                                  const std::array<u8, kSlots>& legal) {
  return legal_softmax(std::vector<double>(scores.begin(), scores.end()), legal);
}

DenseFit dense_fit_import(const engines::NetworkLayers& layers, size_t first) {
  DenseFit net;
  for (size_t l = 0; l < 3; ++l) {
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
  FitResult result;
  CounterStream policy_draws(seed, kPolicyStart);
  DenseFit policy =
      dense_fit_init({kObservationWidth, schedule.hidden, schedule.hidden, kSlots}, policy_draws);
  CounterStream value_draws(seed, kValueStart);
  DenseFit value = dense_fit_init(
      {kObservationWidth, schedule.value_hidden, schedule.value_hidden, 1}, value_draws);
  layers_place(result.layers, 0, policy);
  layers_place(result.layers, 3, value);

  // The incumbent is replaced only by an epoch that agrees with more held-out turns.
  AdamState adam = adam_start(policy);
  result.held_out_agreement = policy_agreement(result.layers, held_out);
  for (int epoch = 1; epoch <= schedule.epochs; ++epoch) {
    minibatch_epoch(policy, adam, training,
                    shuffled_order(training.size(), seed, kPolicyOrder + epoch), schedule.batch,
                    schedule.learning_rate, threads,
                    [](const std::vector<double>& logits, const TurnSample& sample) {
                      return masked_softmax_gradient(logits, sample.legal, sample.move);
                    });
    engines::NetworkLayers candidate = result.layers;
    layers_place(candidate, 0, policy);
    const double agreement = policy_agreement(candidate, held_out);
    if (agreement > result.held_out_agreement) {
      result.layers = std::move(candidate);
      result.held_out_agreement = agreement;
      result.kept_epoch = epoch;
    }
  }

  AdamState value_adam = adam_start(value);
  result.held_out_value_error = value_error(result.layers, held_out);
  for (int epoch = 1; epoch <= schedule.value_epochs; ++epoch) {
    minibatch_epoch(value, value_adam, training,
                    shuffled_order(training.size(), seed, kValueOrder + epoch), schedule.batch,
                    schedule.learning_rate, threads,
                    [](const std::vector<double>& output, const TurnSample& sample) {
                      return std::vector<double>{output[0] - sample.value_target};
                    });
    engines::NetworkLayers candidate = result.layers;
    layers_place(candidate, 3, value);
    const double error = value_error(candidate, held_out);
    if (error < result.held_out_value_error) {
      result.layers = std::move(candidate);
      result.held_out_value_error = error;
    }
  }
  return result;
}

}  // namespace velmor::fit
