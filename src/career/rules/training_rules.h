// The rules that close the chain: train, or do the least harmful thing when every training is
// risky.
#pragma once

#include "career/rules/rule_context.h"

namespace velmor::career {

// The best training that passes the failure gate.
std::optional<Verdict> best_training_rule(const RuleContext& turn);

// In the finale there is no later turn to recover for, and Wit fails least badly.
std::optional<Verdict> finale_wit_rule(const RuleContext& turn);

// Any way to recover; without one, the best training after all.
std::optional<Verdict> last_resort_rule(const RuleContext& turn);

}  // namespace velmor::career
