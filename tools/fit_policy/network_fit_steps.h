// The steps that the fits of the built-in networks share: the order of an epoch, one epoch of
// minibatches, placing a fitted path into the network, the critic's error, and the whole fit of
// both networks from labelled decisions. Each batch's gradient is summed over the fixed shards in
// shard order and then averaged, so that the result depends on the seed and not on the threads.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "fit_policy/dense_fit.h"

namespace velmor::fit {

// 0..count-1 shuffled by the draws of (seed, stream).
inline std::vector<size_t> shuffled_order(size_t count, u64 seed, u64 stream) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  CounterStream draws(seed, stream);
  for (size_t i = count; i > 1; --i) std::swap(order[i - 1], order[draws.below(i)]);
  return order;
}

// The probabilities of the legal outputs under those logits: an output that is not legal has no
// probability at all.
template <size_t Outputs>
std::vector<double> masked_softmax(const std::vector<double>& logits,
                                   const std::array<u8, Outputs>& legal) {
  double top = -INFINITY;
  for (size_t s = 0; s < Outputs; ++s) {
    if (legal[s]) top = std::max(top, logits[s]);
  }
  std::vector<double> p(Outputs, 0.0);
  double sum = 0;
  for (size_t s = 0; s < Outputs; ++s) {
    if (legal[s]) sum += p[s] = std::exp(logits[s] - top);
  }
  for (size_t s = 0; s < Outputs; ++s) p[s] /= sum;
  return p;
}

// The cross-entropy gradient by the logits of the label among the legal outputs alone.
template <size_t Outputs>
std::vector<double> masked_softmax_gradient(const std::vector<double>& logits,
                                            const std::array<u8, Outputs>& legal, size_t label) {
  std::vector<double> p = masked_softmax(logits, legal);
  p[label] -= 1.0;
  return p;
}

// `output_gradient(outputs, sample)` is a sample's loss derivative by the outputs; every sample
// has an `observation`.
template <class Sample, class OutputGradient>
void minibatch_epoch(DenseFit& net, AdamState& adam, const std::vector<Sample>& samples,
                     const std::vector<size_t>& order, size_t batch, double learning_rate,
                     int threads, OutputGradient&& output_gradient) {
  for (size_t start = 0; start < order.size(); start += batch) {
    const size_t count = std::min(order.size(), start + batch) - start;
    std::vector<DenseFit> parts(kShards, dense_fit_zero(net));
    for_each_shard(threads, [&](size_t shard) {
      for (size_t k = start + count * shard / kShards; k < start + count * (shard + 1) / kShards;
           ++k) {
        const Sample& sample = samples[order[k]];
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
    adam_step(net, total, adam, learning_rate);
  }
}

// The three layers of `net` as the policy path (first 0) or the value path (first 3).
inline void layers_place(engines::NetworkLayers& network, size_t first, const DenseFit& net) {
  auto exported = dense_fit_export(net);
  for (size_t l = 0; l < 3; ++l) network.layers[first + l] = std::move(exported[l]);
}

// The critic's mean squared miss of the samples' `value_target`.
template <class Sample>
double value_error(const engines::NetworkLayers& network, const std::vector<Sample>& samples) {
  if (samples.empty()) return 0;
  double total = 0;
  for (const Sample& sample : samples) {
    const double miss =
        static_cast<double>(engines::mlp_value_forward(network, sample.observation)) -
        sample.value_target;
    total += miss * miss;
  }
  return total / static_cast<double>(samples.size());
}

// Streams of a network fit's draws; each fit keeps its own, apart from those of its career play.
struct NetworkFitStreams {
  u64 policy_start = 0;  // the policy's first weights
  u64 value_start = 0;   // the critic's first weights
  u64 policy_order = 0;  // plus the epoch: the order of the decisions in that policy epoch
  u64 value_order = 0;   // the same for the critic
};

struct NetworkFitResult {
  engines::NetworkLayers network;
  double held_out_agreement = 0;    // share of held-out decisions whose label the policy picks
  double held_out_value_error = 0;  // mean squared, in the critic's units
  int kept_epoch = 0;               // the policy epoch kept; 0 for the first weights
};

// Fits both networks from labelled decisions: the policy learns the label (`label_of(sample)`) by
// cross-entropy over the legal actions alone, the critic each sample's `value_target`. An epoch
// replaces the incumbent only when it does better on the held-out decisions:
// `agreement_of(network, samples)` is the share of samples whose label the policy picks, as the
// engine that plays it picks. `schedule` has the layers' widths, the epochs, the batch and the
// learning rate.
template <size_t Inputs, size_t Actions, class Sample, class Schedule, class Label, class Agreement>
NetworkFitResult network_fit(const std::vector<Sample>& training,
                             const std::vector<Sample>& held_out, const Schedule& schedule,
                             const NetworkFitStreams& streams, u64 seed, int threads,
                             Label&& label_of, Agreement&& agreement_of) {
  NetworkFitResult result;
  CounterStream policy_draws(seed, streams.policy_start);
  DenseFit policy =
      dense_fit_init({Inputs, schedule.hidden, schedule.hidden, Actions}, policy_draws);
  CounterStream value_draws(seed, streams.value_start);
  DenseFit value =
      dense_fit_init({Inputs, schedule.value_hidden, schedule.value_hidden, 1}, value_draws);
  layers_place(result.network, 0, policy);
  layers_place(result.network, 3, value);

  AdamState adam = adam_start(policy);
  result.held_out_agreement = agreement_of(result.network, held_out);
  for (int epoch = 1; epoch <= schedule.epochs; ++epoch) {
    minibatch_epoch(policy, adam, training,
                    shuffled_order(training.size(), seed, streams.policy_order + epoch),
                    schedule.batch, schedule.learning_rate, threads,
                    [&](const std::vector<double>& logits, const Sample& sample) {
                      return masked_softmax_gradient(logits, sample.legal, label_of(sample));
                    });
    engines::NetworkLayers candidate = result.network;
    layers_place(candidate, 0, policy);
    const double agreement = agreement_of(candidate, held_out);
    if (agreement > result.held_out_agreement) {
      result.network = std::move(candidate);
      result.held_out_agreement = agreement;
      result.kept_epoch = epoch;
    }
  }

  AdamState value_adam = adam_start(value);
  result.held_out_value_error = value_error(result.network, held_out);
  for (int epoch = 1; epoch <= schedule.value_epochs; ++epoch) {
    minibatch_epoch(value, value_adam, training,
                    shuffled_order(training.size(), seed, streams.value_order + epoch),
                    schedule.batch, schedule.learning_rate, threads,
                    [](const std::vector<double>& output, const Sample& sample) {
                      return std::vector<double>{output[0] - sample.value_target};
                    });
    engines::NetworkLayers candidate = result.network;
    layers_place(candidate, 3, value);
    const double error = value_error(candidate, held_out);
    if (error < result.held_out_value_error) {
      result.network = std::move(candidate);
      result.held_out_value_error = error;
    }
  }
  return result;
}

}  // namespace velmor::fit
