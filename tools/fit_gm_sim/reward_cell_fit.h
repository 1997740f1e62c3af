// The race reward cells fitted to what practice races paid: for each kind of race (a target or
// an optional one), grade and place, how many stats a race raises, by how much, and its skill
// points, taken back through the race bonus that the simulator applies to them.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "engines/simulator/sim_tables.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

// The whole races_rewards.json: the cells, and the members no career fits yet as they read empty.
// `provenance` is merged into it.
DynValue race_rewards_document(const engines::SimWorld& world,
                               const std::vector<WatchedCareer>& careers,
                               const DynObject& provenance);

}  // namespace velmor::fit
