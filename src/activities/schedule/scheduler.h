// The scheduler's thread "schedule-tick": it ticks at once and then every 30 seconds until the
// program stops, and each tick decides whether careers start or end.
#pragma once

#include <optional>

#include "activities/schedule/schedule_host.h"
#include "core/sync/stop_signal.h"
#include "core/sync/thread.h"

namespace velmor::schedule {

inline constexpr double kTickSeconds = 30;

// Once per process; nothing when already started or the thread could not start.
std::optional<Thread> scheduler_start(ScheduleHost& host, const StopSignal& stop);
void scheduler_loop(ScheduleHost& host, const StopSignal& stop);
// One evaluation that acts; answers the runtime after it. Throws the value errors of a
// misshaped configuration or runtime.
DynValue schedule_tick(ScheduleRuntime& runtime, bool runtime_flag,
                       std::optional<LocalDateTime> fixed_now, ScheduleHost& host);
// The dashboard's view of the schedule; changes nothing.
DynValue schedule_status(const ScheduleRuntime& runtime, const std::optional<DynValue>& config,
                         ScheduleHost& host);

}  // namespace velmor::schedule
