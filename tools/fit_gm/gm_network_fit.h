// The fit of a Grand Masters model's networks from labelled decisions: the policy learns the
// teacher's action by cross-entropy over the legal actions alone, the critic the career's final
// score. An epoch replaces the incumbent only when it does better on the held-out decisions. The
// dense layers and their optimiser are those of the Grand Live fit.
#pragma once

#include "fit_gm/gm_policy_fit.h"
#include "fit_policy/network_fit_steps.h"

namespace velmor::fit {

// Streams of the fit's draws, apart from those of the career play.
enum GmFitStream : u64 {
  kPolicyStart = 11,
  kValueStart = 12,
  kPolicyOrder = 200,
  kValueOrder = 20000
};

// `agreement_of(network, samples)` is the share of samples whose label the policy picks.
template <size_t Inputs, size_t Actions, class Sample, class Agreement>
GmFitResult gm_network_fit(const std::vector<Sample>& training, const std::vector<Sample>& held_out,
                           const GmSchedule& schedule, u64 seed, int threads,
                           Agreement&& agreement_of) {
  GmFitResult result;
  CounterStream policy_draws(seed, kPolicyStart);
  DenseFit policy =
      dense_fit_init({Inputs, schedule.hidden, schedule.hidden, Actions}, policy_draws);
  CounterStream value_draws(seed, kValueStart);
  DenseFit value =
      dense_fit_init({Inputs, schedule.value_hidden, schedule.value_hidden, 1}, value_draws);
  layers_place(result.network, 0, policy);
  layers_place(result.network, 3, value);

  // An epoch replaces the incumbent only when it agrees with more held-out turns.
  AdamState adam = adam_start(policy);
  result.held_out_agreement = agreement_of(result.network, held_out);
  for (int epoch = 1; epoch <= schedule.epochs; ++epoch) {
    minibatch_epoch(policy, adam, training,
                    shuffled_order(training.size(), seed, kPolicyOrder + epoch), schedule.batch,
                    schedule.learning_rate, threads,
                    [](const std::vector<double>& logits, const Sample& sample) {
                      return masked_softmax_gradient(logits, sample.legal, sample.label);
                    });
    engines::NetworkLayers candidate = result.network;
    layers_place(candidate, 0, policy);
    const double agreement = agreement_of(candidate, held_out);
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
