// The kinds of outcome that a user can want or avoid in an event, and how likely each option is to
// bring them, judged by its reward rows and by the text that describes it.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct OutcomeKind {
  std::string_view key;
  std::string_view label;
  std::string_view match;  // "text" when only an option's text can show it, else "any".
  std::string_view group;  // "stat", "reward", "condition" or "meta"
  std::string_view note = {};
};

// In the order in which the dashboard lists them.
std::span<const OutcomeKind> outcome_kinds();

// The key of an outcome kind -> its chance, above 0 and at most 1.
using OutcomeTags = std::map<std::string, double, std::less<>>;

// The chance of an outcome that a text calls random without saying how likely it is.
inline constexpr double kRandomOutcomeWeight = 0.5;

// From the description of one option, which has one effect to a line.
OutcomeTags outcome_tags_read(std::string_view text, double random_weight = kRandomOutcomeWeight);

// The tags of each option. The texts count only when there is exactly one for each.
std::vector<OutcomeTags> event_gain_parse(const DynArray& options, const DynArray& reward_rows,
                                          std::span<const std::string> option_texts);

}  // namespace velmor::career
