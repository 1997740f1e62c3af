// The fit of the engine's policy and value networks from recorded turns: the policy imitates the
// moves chosen on them, by cross-entropy over the legal slots alone, and the value learns the
// careers' outcomes. A candidate is scored with the engine's own forward, so the one kept is the
// one that plays.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engines/network/dense_layers.h"
#include "fit_policy/dense_fit.h"
#include "fit_policy/network_fit_steps.h"

namespace velmor::fit {

inline constexpr size_t kObservationWidth = 649;
inline constexpr size_t kSlots = 19;
// Rank points per unit of the value network's output, and of a career's return.
inline constexpr double kPointsScale = 10000;

struct TurnSample {
  std::vector<float> observation;  // kObservationWidth values
  std::array<u8, kSlots> legal{};
  u8 move = 0;    // the teacher's slot, always legal
  u8 played = 0;  // the slot that was sent, with the probability the policy gave it
  double played_probability = 1;
  double value_target = 0;
  double outcome = 0;  // the career's final rank score, scaled
  bool goals_met = true;
};

struct FitSchedule {
  size_t hidden = 128;        // both policy layers
  size_t value_hidden = 128;  // both value layers
  int epochs = 20;
  int value_epochs = 20;
  size_t batch = 64;
  double learning_rate = 1e-3;
};

using FitResult = NetworkFitResult;

// `seed` draws the first weights and the order of the turns; `threads` changes nothing but time.
FitResult policy_fit(const std::vector<TurnSample>& training,
                     const std::vector<TurnSample>& held_out, const FitSchedule& schedule, u64 seed,
                     int threads);

// The share of samples whose label the policy network of `layers` picks, by the engine's forward.
double policy_agreement(const engines::NetworkLayers& layers,
                        const std::vector<TurnSample>& samples);

// The probabilities of the legal slots under those scores; an illegal slot has none.
std::vector<double> legal_softmax(const std::vector<double>& scores,
                                  const std::array<u8, kSlots>& legal);
std::vector<double> legal_softmax(const std::vector<float>& scores,
                                  const std::array<u8, kSlots>& legal);

// The three layers of a network, from `first` on, in the fit's double precision.
DenseFit dense_fit_import(const engines::NetworkLayers& layers, size_t first);

}  // namespace velmor::fit
