// Several Daily Races of one tier in one request, spending one item 96 for each.
#pragma once

#include <optional>

#include "activities/dailies/chore_context.h"

namespace velmor::activities {

struct MultiRaceAsk {
  i64 daily_race_id = 0;
  i64 trained_chara_id = 0;
  i64 running_style = 0;
  i64 wanted = 0;  // the plays left today
};

// The records of the races run, or nothing when none were, so that they are played one by one.
std::optional<DynArray> multi_race_run(DailiesRunContext& run, ChoreContext& chore,
                                       const MultiRaceAsk& ask);

// How many races of a multi race noted on its way the game ran, by the passes it took since.
i64 multi_races_held(DailiesRunContext& run, ChoreContext& chore, const RaceEntryNote& note);

}  // namespace velmor::activities
