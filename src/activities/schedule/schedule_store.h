// Where the schedule's files lie and the lock that serialises them, the scheduler's runtime state
// (its memory between ticks, kept in schedule_runtime.json across restarts), and the locked access
// to schedule_config.json.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor {
class Clock;
}

namespace velmor::schedule {

struct ScheduleStore {
  std::filesystem::path folder;  // schedule_config.json and schedule_runtime.json
  Clock& clock;                  // short sleeps of the file reads, the templates' stamps
  std::mutex schedule_lock;      // schedule_config.json and schedule_templates.json

  std::filesystem::path config_path() const { return folder / "schedule_config.json"; }
  std::filesystem::path runtime_path() const { return folder / "schedule_runtime.json"; }
  std::filesystem::path templates_path() const;
};

// One JSON object; each operation holds the lock for that one member or copy.
class ScheduleRuntime {
 public:
  ScheduleRuntime();

  DynValue get(std::string_view key) const;
  void set(std::string_view key, DynValue value);
  DynValue snapshot() const;
  void replace(DynValue object);
  void clear_start_retry();

 private:
  Guarded<DynValue> state_;
};

// The sixteen members at their defaults, in their order.
DynValue runtime_defaults();
// The state a start-up builds from schedule_runtime.json: kept members, checked.
DynValue runtime_read_at_start(const ScheduleStore& store);
// Failures are ignored: the state in memory stays the truth.
void schedule_runtime_save(const ScheduleRuntime& runtime, const ScheduleStore& store);

// What the scheduler publishes for the dashboard and the career loop.
struct ScheduleRuntimeHandle {
  ScheduleRuntime state;
  bool runtime_flag = true;  // switches on the hold between failed scheduled starts
};

// The configuration, or its default when absent; damage throws only when `report` asks for it,
// with the reader's text. The caller holds schedule_lock.
DynValue schedule_config_read(ScheduleStore& store, bool report);
// Takes schedule_lock around the read.
DynValue schedule_view(ScheduleStore& store, bool report);

struct ConfigWrite {
  DynValue document;                 // normalised, as it was to be stored
  std::optional<std::string> error;  // the write's failure
};
// The caller holds schedule_lock; a failure is logged.
ConfigWrite schedule_config_write(ScheduleStore& store, const DynValue& config);
// Normalises and writes under schedule_lock; when `strict`, a failed write throws.
DynValue schedule_config_save_locked(ScheduleStore& store, const DynValue& config, bool strict);

struct SwitchOff {
  std::optional<std::string> read_error;
  std::optional<std::string> write_error;
};
// master becomes false in the file, everything else as it was.
SwitchOff schedule_switch_off(ScheduleStore& store);

}  // namespace velmor::schedule
