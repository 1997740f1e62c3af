#include "fit_policy/policy_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fit_policy/dense_fit.h"

namespace velmor::fit {
namespace {

// Streams of the fit's draws.
enum Stream : u64 { kPolicyStart = 1, kValueStart = 2, kPolicyOrder = 100, kValueOrder = 10000 };

// A slot that is not legal has no probability at all.
std::vector<double> masked_softmax_gradient(const std::vector<double>& logits,
                                            const std::array<u8, kSlots>& legal, u8 move) {
  double top = -INFINITY;
  for (size_t s = 0; s < kSlots; ++s) {
    if (legal[s]) top = std::max(top, logits[s]);
  }
  std::vector<double> p(kSlots, 0.0);
  double sum = 0;
  for (size_t s = 0; s < kSlots; ++s) {
    if (legal[s]) sum += p[s] = std::exp(logits[s] - top);
  }
  for (size_t s = 0; s < kSlots; ++s) p[s] /= sum;
  p[move] -= 1.0;
  return p;
}

std::vector<size_t> shuffled(size_t count, u64 seed, u64 stream) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  CounterStream draws(seed, stream);
  for (size_t i = count; i > 1; --i) std::swap(order[i - 1], order[draws.below(i)]);
  return order;
}

// One epoch of minibatches; `output_gradient` gives a sample's loss derivative by the outputs.
template <class OutputGradient>
void epoch_run(DenseFit& net, AdamState& adam, const std::vector<TurnSample>& samples,
               const std::vector<size_t>& order, const FitSchedule& schedule, int threads,
               OutputGradient&& output_gradient) {
  for (size_t start = 0; start < order.size(); start += schedule.batch) {
    const size_t end = std::min(order.size(), start + schedule.batch);
    const size_t count = end - start;
    std::vector<DenseFit> parts(kShards, dense_fit_zero(net));
    for_each_shard(threads, [&](size_t shard) {
      const size_t from = start + count * shard / kShards;
      const size_t to = start + count * (shard + 1) / kShards;
      for (size_t k = from; k < to; ++k) {
        const TurnSample& sample = samples[order[k]];
        const DenseTrace trace = dense_fit_forward(net, sample.observation);
        dense_fit_backward(net, sample.observation, trace,
                           output_gradient(trace.outputs[2], sample), parts[shard]);
      }
    });
    DenseFit total = dense_fit_zero(net);
    const double scale = 1.0 / static_cast<double>(count);
    for (const DenseFit& part : parts) {
      for (size_t l = 0; l < 3; ++l) {
        for (size_t i = 0; i < total.weights[l].size(); ++i)
          total.weights[l][i] += part.weights[l][i] * scale;
        for (size_t i = 0; i < total.bias[l].size(); ++i)
          total.bias[l][i] += part.bias[l][i] * scale;
      }
    }
    adam_step(net, total, adam, schedule.learning_rate);
  }
}

void layers_place(engines::NetworkLayers& layers, size_t first, const DenseFit& net) {
  auto exported = dense_fit_export(net);
  for (size_t l = 0; l < 3; ++l) layers.layers[first + l] = std::move(exported[l]);
}

double value_error(const engines::NetworkLayers& layers, const std::vector<TurnSample>& samples) {
  if (samples.empty()) return 0;
  double total = 0;
  for (const TurnSample& sample : samples) {
    const double miss =
        static_cast<double>(engines::mlp_value_forward(layers, sample.observation)) -
        sample.value_target;
    total += miss * miss;
  }
  return total / static_cast<double>(samples.size());
}

}  // namespace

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
    epoch_run(policy, adam, training, shuffled(training.size(), seed, kPolicyOrder + epoch),
              schedule, threads, [](const std::vector<double>& logits, const TurnSample& sample) {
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
    epoch_run(value, value_adam, training, shuffled(training.size(), seed, kValueOrder + epoch),
              schedule, threads, [](const std::vector<double>& output, const TurnSample& sample) {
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
