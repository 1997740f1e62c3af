// The field model of the practice game: every programme of the race tables with the number of
// runners its watched races had (the most common), and how many of a full gate stayed away.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "engines/sim_data/race_tables.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

DynValue field_document(const engines::RaceTables& tables,
                        const std::vector<WatchedCareer>& careers, const DynObject& provenance);

}  // namespace velmor::fit
