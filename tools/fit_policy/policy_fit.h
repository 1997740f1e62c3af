// The fit of the engine's policy and value networks from recorded turns: the policy imitates the
// moves chosen on them, by cross-entropy over the legal slots alone, and the value learns the
// careers' outcomes. A candidate is scored with the engine's own forward, so the one kept is the
// one that plays.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engines/network/dense_layers.h"

namespace velmor::fit {

inline constexpr size_t kObservationWidth = 649;
inline constexpr size_t kSlots = 19;

struct TurnSample {
  std::vector<float> observation;  // kObservationWidth values
  std::array<u8, kSlots> legal{};
  u8 move = 0;  // a legal slot
  double value_target = 0;
};

struct FitSchedule {
  size_t hidden = 128;        // both policy layers
  size_t value_hidden = 128;  // both value layers
  int epochs = 30;
  int value_epochs = 20;
  size_t batch = 64;
  double learning_rate = 1e-3;
};

struct FitResult {
  engines::NetworkLayers layers;
  double held_out_agreement = 0;    // share of held-out turns where the policy picks the label
  double held_out_value_error = 0;  // mean squared
  int kept_epoch = 0;
};

// `seed` draws the first weights and the order of the turns; `threads` changes nothing but time.
FitResult policy_fit(const std::vector<TurnSample>& training,
                     const std::vector<TurnSample>& held_out, const FitSchedule& schedule, u64 seed,
                     int threads);

// The share of samples whose label the policy network of `layers` picks, by the engine's forward.
double policy_agreement(const engines::NetworkLayers& layers,
                        const std::vector<TurnSample>& samples);

}  // namespace velmor::fit
