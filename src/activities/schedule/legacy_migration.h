// The retired single schedule of the settings ("schedule": days, one start time, a number of
// careers) written once as the weekly schedule, while schedule_config.json does not exist.
#pragma once

#include <optional>

#include "activities/schedule/schedule_host.h"

namespace velmor::schedule {

// The document written, or nothing when there was nothing to migrate or it failed.
std::optional<DynValue> legacy_schedule_migrate(ScheduleHost& host);

}  // namespace velmor::schedule
