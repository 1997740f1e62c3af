// The Legend Race a run enters when the user chose none: the account's two rosters become
// candidates, the pick skips those with no play left today and prefers the uncleared and the
// hardest, and when the chosen one is done for the day the other roster is kept for the next run.
#pragma once

#include <optional>
#include <vector>

#include "activities/dailies/chore_context.h"

namespace velmor::activities {

struct LegendCandidate {
  i64 id = 0;
  i64 grade = 0;
  bool limited = false;
  bool is_played = false;
  bool is_cleared = false;
};

// Reads the day record and the roster memory; sends nothing.
std::optional<LegendCandidate> legend_race_pick(DailiesRunContext& run, i64 viewer_id,
                                                const std::vector<LegendCandidate>& candidates);

// The Legend Races chore when no race is chosen; the play's result, or its GameApiError.
DynValue legend_race_choose(DailiesRunContext& run, ChoreContext& chore, i64 veteran_id);

}  // namespace velmor::activities
