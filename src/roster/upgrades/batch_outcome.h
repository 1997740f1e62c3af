// How the potential and star-up batches of one account visit went.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace velmor::roster {

struct BatchTally {
  u64 raised = 0;
  bool stopped_at_refusal = false;
};

// A batch that did not run has no tally.
struct BatchOutcome {
  std::optional<BatchTally> potential;
  std::optional<BatchTally> star_up;
};

// One line of the report for each batch that ran.
std::vector<std::string> batch_outcome_lines(const BatchOutcome& outcome);

}  // namespace velmor::roster
