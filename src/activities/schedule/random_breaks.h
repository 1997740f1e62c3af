// The day's random breaks inside its run windows, drawn in a fixed order so that one generator
// state gives one plan.
#pragma once

#include <vector>

#include "activities/schedule/schedule_host.h"

namespace velmor::schedule {

struct PlannedBreak {
  i64 start = 0;   // minutes after local midnight
  i64 length = 0;  // minutes
  bool done = false;
};

// In start order; throws the get, iteration and int() errors of a misshaped configuration.
std::vector<PlannedBreak> random_breaks_plan(const DynValue& config, const LocalDateTime& date,
                                             ScheduleHost& host);

}  // namespace velmor::schedule
