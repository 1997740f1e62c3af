/*
 * Words the report lines of an account visit, such as "Star up - 3 raised, stopped at the first
 * refusal".
 */
#include "roster/upgrades/batch_outcome.h"

#include <fmt/core.h>

namespace velmor::roster {

std::vector<std::string> batch_outcome_lines(const BatchOutcome& outcome) {
  std::vector<std::string> lines;
  const auto add = [&](std::string_view batch, const std::optional<BatchTally>& tally) {
    // No tally means no line, while a batch that ran and raised nothing still reports 0.
    if (!tally) return;
    lines.push_back(fmt::format("{} - {} raised{}", batch, tally->raised,
                                tally->stopped_at_refusal ? ", stopped at the first refusal" : ""));
  };
  add("Potential Level", outcome.potential);
  add("Star up", outcome.star_up);
  return lines;
}

}  // namespace velmor::roster
