// What the account's state keeps of a run's chores for the rest of the game day: the free pulls
// drawn (free_pulls_seen, free_pull_last) and the story-event chores (event_chores_seen).
#pragma once

#include <string>

#include "activities/dailies/after_run.h"

namespace velmor::activities {

// Through the account's locked state update; a failure is logged and the run goes on.
void chores_day_stamp(const AfterRun& after);

}  // namespace velmor::activities
