// The last things that a start works out: the succession point, the running style, and the record
// that is sent.
#pragma once

#include "career/start/start_cost.h"
#include "game/api/career_start_record.h"

namespace velmor::career {

// What the game expects to hear of the trainee's affinity with her parents; 0 when that fails.
i64 succession_point_compute(StartContext& context, const RunCareerRequest& request);

// The first of the preset's "tactics", else its "default_running_style", else front.
i64 default_running_style_read(const DynValue& preset);

// With the TP and the money that the account snapshot holds now.
game::CareerStartRecord start_record_build(StartContext& context, const RunCareerRequest& request,
                                           StartDifficulty difficulty, const DynValue& preset);

}  // namespace velmor::career
