// The goddess spirits a Grand Masters career gathers: slots 1 to 8 hold the spirits gained, slots
// 9 to 15 a merge tree above them whose top is the goddess's wisdom. Placing a spirit, merging full
// pairs up the tree, and counting the spirits of a colour.
#pragma once

#include <optional>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/sim_rng.h"
#include "engines/simulator/sim_snapshot.h"

namespace velmor::engines {

// The goddess colour 0 to 2 of a basic spirit or a goddess id; none for any other id.
std::optional<i64> spirit_colour(i64 spirit_id);

// Into the first empty slot of 1 to 8; nothing when they are full.
void spirit_place(SimSnapshot& slots, const GmWorldModel& world, i64 spirit_id);
// Every empty tree node whose two children are filled, bottom up.
void spirit_merge(SimSnapshot& slots, const GmWorldModel& world, SimRng& rng, double merge_chance);
// Spirits of slots 1 to 8 of that colour, goddess ids included.
i64 spirit_colour_count(const SimSnapshot& slots, i64 colour);

}  // namespace velmor::engines
