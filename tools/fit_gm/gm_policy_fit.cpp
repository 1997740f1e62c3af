#include "fit_gm/gm_policy_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fit_policy/dense_fit.h"

namespace velmor::fit {
namespace {

// Streams of the fit's draws, apart from those of the career play.
enum Stream : u64 { kPolicyStart = 11, kValueStart = 12, kPolicyOrder = 200, kValueOrder = 20000 };

// An illegal action has no probability at all.
std::vector<double> masked_softmax_gradient(const std::vector<double>& logits,
                                            const GmSample& sample) {
  double top = -INFINITY;
  for (size_t a = 0; a < kGmActions; ++a) {
    if (sample.legal[a]) top = std::max(top, logits[a]);
  }
  std::vector<double> p(kGmActions, 0.0);
  double sum = 0;
  for (size_t a = 0; a < kGmActions; ++a) {
    if (sample.legal[a]) sum += p[a] = std::exp(logits[a] - top);
  }
  for (double& share : p) share /= sum;
  p[sample.label] -= 1.0;
  return p;
}

std::vector<size_t> shuffled(size_t count, u64 seed, u64 stream) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  CounterStream draws(seed, stream);
  for (size_t i = count; i > 1; --i) std::swap(order[i - 1], order[draws.below(i)]);
  return order;
}

// One epoch of minibatches, each gradient summed over the shards in shard order.
template <class OutputGradient>
void epoch_run(DenseFit& net, AdamState& adam, const std::vector<GmSample>& samples,
               const std::vector<size_t>& order, const GmSchedule& schedule, int threads,
               OutputGradient&& output_gradient) {
  for (size_t start = 0; start < order.size(); start += schedule.batch) {
    const size_t count = std::min(order.size(), start + schedule.batch) - start;
    std::vector<DenseFit> parts(kShards, dense_fit_zero(net));
    for_each_shard(threads, [&](size_t shard) {
      for (size_t k = start + count * shard / kShards; k < start + count * (shard + 1) / kShards;
           ++k) {
        const GmSample& sample = samples[order[k]];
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

void layers_place(engines::NetworkLayers& network, size_t first, const DenseFit& net) {
  auto exported = dense_fit_export(net);
  for (size_t l = 0; l < 3; ++l) network.layers[first + l] = std::move(exported[l]);
}

double value_error(const engines::NetworkLayers& network, const std::vector<GmSample>& samples) {
  if (samples.empty()) return 0;
  double total = 0;
  for (const GmSample& sample : samples) {
    const double miss =
        static_cast<double>(engines::mlp_value_forward(network, sample.observation)) -
        sample.value_target;
    total += miss * miss;
  }
  return total / static_cast<double>(samples.size());
}

}  // namespace

size_t gm_policy_pick(const engines::NetworkLayers& network, const GmSample& sample) {
  const std::vector<u8> flags(sample.legal.begin(), sample.legal.end());
  const std::vector<float> scores = engines::mlp_policy_forward(network, sample.observation, flags);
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
  GmFitResult result;
  CounterStream policy_draws(seed, kPolicyStart);
  DenseFit policy =
      dense_fit_init({kGmInputs, schedule.hidden, schedule.hidden, kGmActions}, policy_draws);
  CounterStream value_draws(seed, kValueStart);
  DenseFit value =
      dense_fit_init({kGmInputs, schedule.value_hidden, schedule.value_hidden, 1}, value_draws);
  layers_place(result.network, 0, policy);
  layers_place(result.network, 3, value);

  // An epoch replaces the incumbent only when it agrees with more held-out turns.
  AdamState adam = adam_start(policy);
  result.held_out_agreement = gm_policy_agreement(result.network, held_out);
  for (int epoch = 1; epoch <= schedule.epochs; ++epoch) {
    epoch_run(policy, adam, training, shuffled(training.size(), seed, kPolicyOrder + epoch),
              schedule, threads, masked_softmax_gradient);
    engines::NetworkLayers candidate = result.network;
    layers_place(candidate, 0, policy);
    const double agreement = gm_policy_agreement(candidate, held_out);
    if (agreement > result.held_out_agreement) {
      result.network = std::move(candidate);
      result.held_out_agreement = agreement;
    }
  }

  AdamState value_adam = adam_start(value);
  result.held_out_value_error = value_error(result.network, held_out);
  for (int epoch = 1; epoch <= schedule.value_epochs; ++epoch) {
    epoch_run(value, value_adam, training, shuffled(training.size(), seed, kValueOrder + epoch),
              schedule, threads, [](const std::vector<double>& output, const GmSample& sample) {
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
