/*
 * Refuses bad input before it picks: a wrong logit count, an empty mask, a mask over two phases,
 * or a legal logit that is not finite. After that it works through the ascending list of legal
 * slots, first for their softmax and then for the highest logit.
 */
#include "engines/grand_masters_model/gm_masked_pick.h"

#include <fmt/core.h>

#include <cmath>
#include <vector>

#include "engines/network/dense_layers.h"

namespace velmor::engines {

Outcome<GmMaskedPick> gm_masked_pick(std::span<const float> logits,
                                     const std::array<bool, kGm24Actions>& mask) {
  if (logits.size() != kGm24Actions) {
    return Failure{
        fmt::format("{} logits, {} has {}", logits.size(), kGmActLayoutV3, kGm24Actions)};
  }
  std::vector<u64> legal;
  legal.reserve(4);
  for (u64 action = 0; action < kGm24Actions; ++action) {
    if (mask[action]) legal.push_back(action);
  }
  if (legal.empty()) return Failure{"no legal slot"};
  const GmPhase phase = gm_action_group(legal.front());
  for (const u64 action : legal) {
    if (gm_action_group(action) != phase) return Failure{"the mask spans two phases"};
  }
  // Masked slots are not tested, so a NaN there does not refuse the decision.
  for (const u64 action : legal) {
    if (!std::isfinite(logits[action])) return Failure{"the model output is not finite"};
  }

  // Taking off the largest legal logit keeps the exponents at or below zero, so none overflows:
  // logits 2 and 0 become 1 and 0.135, then 0.88 and 0.12.
  double top = static_cast<double>(logits[legal.front()]);
  for (const u64 action : legal) top = std::max(top, static_cast<double>(logits[action]));
  std::array<double, kGm24Actions> probabilities{};
  double sum = 0;
  for (const u64 action : legal) {
    probabilities[action] = exp_f64(static_cast<double>(logits[action]) - top);
    sum += probabilities[action];
  }
  if (sum > 0) {
    for (const u64 action : legal) probabilities[action] /= sum;
  }

  u64 best = legal.front();
  for (const u64 action : legal) {
    if (logits[action] > logits[best]) best = action;
  }
  if (!mask[best]) return Failure{fmt::format("internal: picked illegal slot {}", best)};
  return GmMaskedPick{best, probabilities[best], phase};
}

}  // namespace velmor::engines
