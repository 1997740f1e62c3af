/*
 * Brings the schedule up and keeps it ticking on a thread of its own. Start-up runs the
 * migrations, builds the runtime from its file and publishes the handle before the thread exists,
 * because the loop asks the host for that handle on each turn and skips the tick without it. Each
 * turn first releases a run that has ended, then ticks, then sleeps.
 */
#include "activities/schedule/scheduler.h"

#include <fmt/core.h>

#include "activities/schedule/legacy_migration.h"
#include "activities/schedule/window_check.h"
#include "core/error.h"

namespace velmor::schedule {

std::optional<Thread> scheduler_start(ScheduleHost& host, const StopSignal& stop) {
  // The exchange sets the flag and answers its old value in one step, so a second caller turns
  // back here.
  if (host.started.exchange(true)) return std::nullopt;
  legacy_schedule_migrate(host);
  if (host.environment.rotation_migrate) host.environment.rotation_migrate();

  auto handle = std::make_shared<ScheduleRuntimeHandle>();
  handle->state.replace(runtime_read_at_start(host.store));
  handle->runtime_flag = host.runtime_flag;
  host.publish(handle);

  if (const auto status =
          attempt([&] { return schedule_status(handle->state, std::nullopt, host); })) {
    host.log.info(fmt::format("Scheduler running (tick {}s). Armed={}.",
                              static_cast<int>(kTickSeconds),
                              (*status)["armed"].truthy() ? "True" : "False"));
  }
  try {
    // The thread keeps references, so host and stop must outlive it.
    return Thread("schedule-tick", [&host, &stop] { scheduler_loop(host, stop); });
  } catch (const Error& error) {
    host.log.error("the scheduler could not start: " + error.message());
    return std::nullopt;
  }
}

void scheduler_loop(ScheduleHost& host, const StopSignal& stop) {
  while (!stop.raised()) {
    const auto handle = host.runtime_handle();
    const bool held =
        host.environment.work_kind4_registered && host.environment.work_kind4_registered();
    if (handle && !held) {
      // Done before the tick, so that it finds the ended run released and may start the next at
      // once.
      if (!host.owned_loop_running()) {
        host.clear_owned_loop();
        if (handle->state.get("loop_owned").truthy()) {
          handle->state.set("loop_owned", false);
          host.stop_after_career = false;
          host.log.info("schedule ownership released - its run has ended");
        }
      }
      try {
        schedule_tick(handle->state, handle->runtime_flag, std::nullopt, host);
      } catch (const Error& error) {
        host.log.warning("schedule tick failed: " + error_message_tail(error.display()));
      }
    }
    host.environment.sleep(kTickSeconds);
  }
}

}  // namespace velmor::schedule
