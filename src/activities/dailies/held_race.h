// A Daily Race that the game still holds, entered by an earlier run and never run to its end. The
// game refuses new Daily Races until it is finished or abandoned.
#pragma once

#include <optional>

#include "activities/dailies/chore_context.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// What the probe gives when its own call failed.
enum class ProbeHint { None, Busy, NoAnswer };

struct ProbeOutcome {
  DynValue value;  // null, {"rank": ...} after a finished race, {"refused": code}
  ProbeHint hint = ProbeHint::None;
};

// Runs a race held between entry and items to its end. A `style` of 0 means none was given.
ProbeOutcome half_entered_race_probe(DailiesRunContext& run, ChoreContext& chore, i64 style);
// Finishes the race the game holds open from whatever step it reached, or abandons it when it
// cannot be finished: null, {"rank": ...}, {"reset": true} or {"refused": code}.
DynValue open_race_finish(DailiesRunContext& run, ChoreContext& chore, i64 style,
                          bool abandon_if_stuck);

// The race's result list sent to the game; the reply's rank, null when missing. Throws
// GameApiError, and RaceScenarioError for a replay it cannot read.
DynValue race_replay_report(ChoreContext& chore, const DynValue& scenario, const DynValue& horses);

}  // namespace velmor::activities
