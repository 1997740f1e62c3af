// The line that the dashboard shows for what comes next while the weekly schedule is armed.
#pragma once

#include <string>

namespace velmor::schedule {
struct ScheduleHost;
}

namespace velmor::control {

// The scheduler's note while the schedule is armed; empty before its thread runs, while it is off,
// without a note, or when its state cannot be read.
std::string schedule_next_step(schedule::ScheduleHost& host);

}  // namespace velmor::control
