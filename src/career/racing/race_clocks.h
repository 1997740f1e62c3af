// Whether a lost race is run again, and running it again as often as the user's rules allow.
#pragma once

#include "career/racing/race_target.h"

namespace velmor::career {

// Answers the last running of the race, which is `run` itself when no continue was spent. A re-run
// that fails is noted and leaves the result as it was. `options` are those of the race.
RaceRun race_clock_decide(CareerRunner& runner, const DynValue& state_before,
                          const DynValue& options, const RaceTarget& race, RaceRun run);

}  // namespace velmor::career
