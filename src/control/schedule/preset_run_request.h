// A preset's saved selection as a career start: what the Setup page stored into the preset, read
// into the request that a scheduled window starts, or the reason why it cannot start on its own.
#pragma once

#include <string_view>

#include "activities/schedule/schedule_host.h"
#include "career/start/run_request.h"
#include "data/lookup/game_data_lookup.h"
#include "roster/presets/preset_store.h"

namespace velmor::control {

// `scenario_id` is the last run's scenario, which the selection does not hold.
schedule::Answer<career::RunCareerRequest> preset_run_request(const roster::PresetStore& presets,
                                                              const data::GameDataLookup& lookup,
                                                              std::string_view name,
                                                              i64 scenario_id);

}  // namespace velmor::control
