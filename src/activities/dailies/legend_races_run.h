// One visit's Legend Race: the racing veteran, the gates of the day record, then each play left
// today through entry, items, start and result, with every step remembered so that no visit
// enters twice, on a guess, or too soon after a refusal.
#pragma once

#include "activities/dailies/chore_context.h"

namespace velmor::activities {

// The visit's result object. Only the veteran list's GameApiError is thrown; every other failure
// or refusal is an answer.
DynValue legend_race_play(DailiesRunContext& run, ChoreContext& chore, i64 veteran_id, i64 race_id);

}  // namespace velmor::activities
