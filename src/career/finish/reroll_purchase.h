// Paying for a second set of sparks: finding the TP, and sending the reroll with a few retries.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

struct RerollOutcome {
  enum class Kind {
    Rerolled,
    NoTp,    // the TP could not be found, so the reroll was given up
    Failed,  // the game refused it
  };

  Kind kind = Kind::Failed;
  std::string text =
      {};              // why there is no second set; or else a note on a refill, if there was one
  DynValue sets = {};  // the factor_select_info_array after the reroll
  i64 tp_spent = 0;
};

// `selection` is the reply that showed the first set. Throws only when the user stops the run.
RerollOutcome reroll_purchase(CareerRunner& runner, const DynValue& settings,
                              const DynValue& selection, i64 turn);

// A line of the spark step, in the log and in the status.
void spark_note(CareerRunner& runner, i64 turn, std::string_view text, bool is_warning = false);

}  // namespace velmor::career
