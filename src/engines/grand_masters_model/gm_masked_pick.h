// The last step of every GM-24 decision: the policy head's 32 logits and the screen's legality
// mask made into one action, its probability under a softmax over the legal actions alone, and
// the phase those actions belong to. Inputs that cannot be trusted are refused, not picked from.
#pragma once

#include <array>
#include <span>

#include "engines/common/outcome.h"
#include "engines/grand_masters_model/gm_layouts.h"

namespace velmor::engines {

struct GmMaskedPick {
  u64 action = 0;
  double probability = 0;
  GmPhase phase = GmPhase::Done;
};

// Ties go to the lowest action.
Outcome<GmMaskedPick> gm_masked_pick(std::span<const float> logits,
                                     const std::array<bool, kGm24Actions>& mask);

}  // namespace velmor::engines
