// The parents of one looping career by the succession mode that the user chose: the newest pair,
// the strongest pair, or the Setup's parents where the mode does not pick. A fixed veteran may
// stand as one parent of every career. The step between careers and the dashboard's preview both
// call it; the Pool loop picks in its own step (loop_planner/pool_loop_step.h).
#pragma once

#include "roster/succession/pick_records.h"

namespace velmor::roster {

// The preview's note beside a pick it shows.
inline constexpr std::string_view kPreviewPickNote =
    "A preview: the game's start rules, the refused-pairs list and the affinity points are checked "
    "at the start itself, so the start may pick another pair.";

// Never fails: what cannot be picked becomes the Setup's parents, or a pause, with its reason.
SuccessionPick succession_pick(const SuccessionPickInput& input, const PickChecks& checks);

}  // namespace velmor::roster
