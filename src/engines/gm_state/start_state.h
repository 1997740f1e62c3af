// The simulator state at which a real Grand Masters career stands: the simulator's own first
// state for the cast and the snapshot, then what only the running career knows (summer camp, the
// facts the game fixed for this turn, the record's race history, scheduled races and seen events,
// the chosen running style). It never fails and involves no random source.
#pragma once

#include "engines/gm_state/career_setup.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct GmCareerMemory;

SimState gm_start_state(const SimWorld& world, const CareerSetup& setup,
                        const SimSnapshot& snapshot, const GmCareerMemory& record);

// The draw number of a counter: a double in [0, 1) fixed by the counter alone.
double gm_turn_draw(u64 counter);
// The 1-based index that the turn's draw weights pick for a counter.
i64 gm_turn_weighted_draw(u32 rule_flags, i64 turn, u64 counter);

}  // namespace velmor::engines
