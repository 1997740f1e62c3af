// A race that stays where it is although it was resumed.
#pragma once

#include "career/runner/career_error.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

struct StuckRace {
  i64 turn = 0;
  i64 playing_state = 0;
  i64 attempts = 0;  // the visits to this turn and state, the present one included
};

// Tries another way out than the steps that failed. Answers a fresh state, or `state` after a stop
// request.
DynValue race_resume_escalate(CareerRunner& runner, const DynValue& state, const StuckRace& race);

// Saves what `command` knows of the race in the diagnostics folder, and answers the error that ends
// the run.
CareerBlocked race_stuck_report(CareerRunner& runner, const DynValue& command,
                                const StuckRace& race);

}  // namespace velmor::career
