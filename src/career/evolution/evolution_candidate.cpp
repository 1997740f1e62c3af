/*
 * Works out how near an evolution is. Chances are combined as if all conditions were independent:
 * a group takes any one of its conditions, the candidate needs all its groups, and the progress
 * line shows one condition for each group.
 */
#include "career/evolution/evolution_candidate.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/text.h"

namespace velmor::career {
namespace {

constexpr double kLikelyChance = 0.25;

std::string count_text(const ConditionProgress& condition, i64 count) {
  // Rounded down: 1999 fans read "1k".
  const bool in_thousands = condition.type == "fans" && count >= 1000;
  return in_thousands ? fmt::format("{}k", count / 1000) : std::to_string(count);
}

std::string group_text(const ConditionGroup& group) {
  // Needs a non-empty group, which evolution_progress_line checks. Of equal chances the later
  // condition is shown.
  const ConditionProgress* likeliest = &group.conditions.front();
  for (const ConditionProgress& condition : group.conditions) {
    if (condition.met) return condition.label + " ✓";
    if (condition.chance >= likeliest->chance) likeliest = &condition;
  }
  return fmt::format("{} {}/{}", likeliest->label, count_text(*likeliest, likeliest->current),
                     count_text(*likeliest, likeliest->total));
}

}  // namespace

bool ConditionGroup::met() const {
  return std::ranges::any_of(conditions, &ConditionProgress::met);
}

// Two conditions of 0.5 give 1 - 0.5 * 0.5 = 0.75; an empty group gives 0.
double ConditionGroup::chance() const {
  double none_met = 1;
  for (const ConditionProgress& condition : conditions) none_met *= 1 - condition.chance;
  return 1 - none_met;
}

// Without groups this is true, and chance() is 1.
bool EvolutionCandidate::ready() const { return std::ranges::all_of(groups, &ConditionGroup::met); }

double EvolutionCandidate::chance() const {
  double all_met = 1;
  for (const ConditionGroup& group : groups) all_met *= group.chance();
  return all_met;
}

double EvolutionCandidate::expected_gain() const {
  return static_cast<double>(std::max<i64>(gain, 0)) * chance();
}

// Readiness is asked separately because it rests on `met`, not on the stored chances.
bool EvolutionCandidate::within_reach() const {
  return gain > 0 && (chance() >= kLikelyChance || ready());
}

std::string evolution_progress_line(const EvolutionCandidate& candidate) {
  std::vector<std::string> parts;
  for (const ConditionGroup& group : candidate.groups) {
    if (!group.conditions.empty()) parts.push_back(group_text(group));
  }
  if (!candidate.base_owned) parts.emplace_back("base gold to buy");
  return fmt::format("{}: {}", candidate.name, join(parts, " · "));
}

}  // namespace velmor::career
