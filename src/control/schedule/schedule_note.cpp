/*
 * Works out the status from the schedule's config and the running scheduler's state. A config that
 * cannot be read is replaced by the one schedule_config_to_json() gives without arguments, while a
 * failed status gives an empty line.
 */
#include "control/schedule/schedule_note.h"

#include "activities/schedule/schedule_config.h"
#include "activities/schedule/schedule_host.h"
#include "activities/schedule/scheduler.h"
#include "core/value/value.h"

namespace velmor::control {

std::string schedule_next_step(schedule::ScheduleHost& host) {
  const auto handle = host.runtime_handle();
  if (!handle) return {};
  const DynValue config = attempt([&] {
                            return schedule::schedule_view(host.store, false);
                          }).value_or(schedule::schedule_config_to_json());
  const auto status =
      attempt([&] { return schedule::schedule_status(handle->state, config, host); });
  if (!status || !(*status)["armed"].truthy() || !(*status)["note"].truthy()) return {};
  return py_str((*status)["note"]);
}

}  // namespace velmor::control
