// The race turn as the dispatch sees it.
#pragma once

#include "career/runner/state_reload.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

struct RaceStepResult {
  DynValue state;
  bool reloaded = false;  // the race failed in a way that a reload cures, and this is that reload
};

// Enters and runs the race of `command` (program_id, current_turn). `events` says what becomes of
// the events that come up on the way.
RaceStepResult race_recover(CareerRunner& runner, DynValue state, const DynValue& command,
                            PendingEvents events);

// Drives a race that the game shows as open to its end, and answers the state after it. `command`
// holds current_turn, phase, race_start_info and chara_info; `state` is the state it was made from.
DynValue race_progress_run(CareerRunner& runner, const DynValue& command, const DynValue& state);

}  // namespace velmor::career
