// Filling a career's free turns with races, as the dashboard's switches ask.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Books them in the run settings' "extra_race_list" and has the plan recorded. A failure is logged,
// and the career then runs the preset's own races.
void filler_races_plan(CareerRunner& runner, const DynValue& chara_info);

}  // namespace velmor::career
