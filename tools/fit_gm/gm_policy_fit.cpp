#include "fit_gm/gm_policy_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fit_policy/network_fit_steps.h"

namespace velmor::fit {
namespace {

// Streams of the fit's draws, apart from those of the career play.
enum Stream : u64 { kPolicyStart = 11, kValueStart = 12, kPolicyOrder = 200, kValueOrder = 20000 };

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
    minibatch_epoch(policy, adam, training,
                    shuffled_order(training.size(), seed, kPolicyOrder + epoch), schedule.batch,
                    schedule.learning_rate, threads,
                    [](const std::vector<double>& logits, const GmSample& sample) {
                      return masked_softmax_gradient(logits, sample.legal, sample.label);
                    });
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
    minibatch_epoch(value, value_adam, training,
                    shuffled_order(training.size(), seed, kValueOrder + epoch), schedule.batch,
                    schedule.learning_rate, threads,
                    [](const std::vector<double>& output, const GmSample& sample) {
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
