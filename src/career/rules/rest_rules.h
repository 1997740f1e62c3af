// The rules for a turn on which energy is at or below the rest threshold: rest, unless a training
// is too good to miss.
#pragma once

#include "career/rules/rule_context.h"

namespace velmor::career {

// A rainbow training whose expected value clears the bar.
std::optional<Verdict> rainbow_over_rest_rule(const RuleContext& turn);

// An Extreme Spirit Burst, which cannot fail.
std::optional<Verdict> extreme_burst_rule(const RuleContext& turn);

// A safe Wit training, which restores some energy itself.
std::optional<Verdict> wit_as_rest_rule(const RuleContext& turn);

std::optional<Verdict> rest_rule(const RuleContext& turn);

}  // namespace velmor::career
