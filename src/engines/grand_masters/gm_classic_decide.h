// The first-generation Grand Masters model on one turn: the turn view encoded into its 438 inputs,
// the policy over its 20 actions (the ten commands, and each of them after obtaining the wisdom)
// and the critic's estimate.
#pragma once

#include <optional>
#include <vector>

#include "engines/grand_masters/gm_turn_view.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {

inline constexpr size_t kGmClassicInputs = 438;
inline constexpr size_t kGmClassicActions = 20;

// The first-generation model's pick (GM-24's decision step has a record of its own).
struct GmDecision {
  u64 action = 0;
  u64 base_action = 0;
  u64 command_id = 0;
  float probability = 0;
  float wisdom_probability = 0;
  float value = 0;
  std::array<bool, kGmClassicActions> legal_mask{};
  bool with_wisdom = false;
};

// The spirit gauge's slots 1-8 that hold that colour (a goddess counts with hers).
u64 gauge_color_count(const GmTurnView& view, u64 colour);
// Eleven floats: present, colour one-hot, stat one-hot, boosted; zeros when absent.
void push_spirit_preview(std::vector<float>& out, const std::optional<GmSpiritPreview>& preview);

std::vector<float> gm_classic_observation(const GmTurnView& view);
std::array<bool, kGmClassicActions> gm_classic_mask(const GmLegalSet& legal);

Outcome<GmDecision> gm_model_decide(const NetworkLayers& network, const GmTurnView& view,
                                    const GmPickRules& rules);

}  // namespace velmor::engines
