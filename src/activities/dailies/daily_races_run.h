// The account's Daily Races of the game day: heal a race an earlier run left held, choose the
// racing veteran and the tiers, play to the day's ticket cap (as one multi race when the item
// allows), and sort each refusal into retry, skip, finish, stop for today or stop for this run.
#pragma once

#include "activities/dailies/chore_context.h"

namespace velmor::activities {

// The summary {"completed": [{id, rank}...], "exhausted", "resumed", "detail"?}. A `veteran_id`
// of 0 races the strongest veteran. Throws GameApiError when the race list or the veterans cannot
// be had, and CallStopped on a stop.
DynValue daily_races_play(DailiesRunContext& run, ChoreContext& chore, i64 veteran_id);

}  // namespace velmor::activities
