// The session cycle: one step of the runner's life of a session. It waits out a running session,
// holds a person's pause, ends and banks the finished one, retries a failed bank, re-checks an
// unknown state, and in the idle state hands over to the session loop to start the next.
#pragma once

#include "activities/independent_training/runner/it_runner.h"

namespace velmor::activities {

ItCycleNext it_cycle_step(ItRunner& runner, ItGameApi& game, ItRunPlan& plan,
                          const std::string& state, std::optional<double> seconds_left);
// Counts a banked session; true when the run must end (session limit, fan target, drink limit).
bool it_session_limit_check(ItRunner& runner, ItRunPlan& plan);
// Whether the run's drinks reached the preset's it_drink_limit; says so.
bool it_drink_limit_check(ItRunner& runner, const DynValue& preset);

}  // namespace velmor::activities
