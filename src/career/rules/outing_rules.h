// The rules that spend a turn on mood or energy although the trainee could still train.
#pragma once

#include "career/rules/rule_context.h"

namespace velmor::career {

// Outings in place of the finale's trainings, when the preset asks for that.
std::optional<Verdict> finale_outing_rule(const RuleContext& turn);

// On the turn before a summer camp: arrive there rested, and else in the best mood.
std::optional<Verdict> summer_rest_rule(const RuleContext& turn);
std::optional<Verdict> summer_outing_rule(const RuleContext& turn);

// An outing when mood and energy are low and no training is strong.
std::optional<Verdict> recreation_rule(const RuleContext& turn);

}  // namespace velmor::career
