// The gear that a race of MANT is run with: a Cleat Hammer for more stats, Glow Sticks for more
// fans. The user marks races for either in "extra_race_options", and late in the career gear is
// kept back for the marked races and the Climax.
#pragma once

#include "career/mant/mant_config.h"
#include "career/mant/mant_turn_snapshot.h"

namespace velmor::career {

// One hammer and one pack of Glow Sticks at most.
ItemList race_gear_choose(const DynValue& settings, const MantConfig& config,
                          const data::RaceMap& race_map, const MantTurnSnapshot& snapshot,
                          i64 program_id);

}  // namespace velmor::career
