// What the account's state keeps of a run's chores for the rest of the game day: the free pulls
// drawn (free_pulls_seen, free_pull_last) and the story-event chores (event_chores_seen).
#pragma once

#include <string>

#include "activities/dailies/after_run.h"

namespace velmor::activities {

// The change to the state; it leaves alone what the run's results say nothing of.
void chores_state_stamp(DynValue& state, const DynObject& results, const std::string& today,
                        double now);
// Through the account's locked state update; a failure is logged and the run goes on.
void chores_day_stamp(const AfterRun& after);

}  // namespace velmor::activities
