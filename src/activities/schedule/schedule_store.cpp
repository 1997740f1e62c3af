/*
 * Keeps the scheduler's two kinds of state: the runtime, held in memory behind a lock and saved to
 * its own file, and the weekly configuration, read from disk on each request. The runtime is
 * merged over its defaults at start, and damaged members are reset singly, so one bad value does
 * not lose the rest. Configuration access goes through schedule_lock: the plain read and write
 * functions take no lock themselves, and the functions around them hold it for the whole
 * operation.
 */
#include "activities/schedule/schedule_store.h"

#include <limits>

#include "activities/schedule/schedule_config.h"
#include "core/error.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

constexpr Logger kFilesLog("schedule");

bool int_reads(const DynValue& value) {
  return attempt([&] { return py_int_wide(value); }).has_value();
}

bool is_local_time(const DynValue& value) {
  return value.is_string() && iso_local_read(value.text()).has_value();
}

// A falsy list, start_min or len passes as usable; one bad item makes the whole list unusable, and
// check_kept_members then empties it.
bool breaks_usable(const DynValue& breaks) {
  if (!breaks.truthy()) return true;
  if (!breaks.is_array()) return false;
  for (const DynValue& item : breaks.items()) {
    if (!item.is_object()) return false;
    for (std::string_view key : {"start_min", "len"}) {
      if (item[key].truthy() && !int_reads(item[key])) return false;
    }
  }
  return true;
}

void reset_with_warning(DynValue& state, std::string_view key, DynValue fallback) {
  state.set(key, std::move(fallback));
  kFilesLog.warn("schedule_runtime.json: {} had an unusable value - treated as absent.", key);
}

void check_kept_members(DynValue& state) {
  const DynValue defaults = runtime_defaults();
  if (state["break_until"].truthy() && !state["break_until"].is_string()) {
    state.set("break_until", nullptr);
  }
  if (!breaks_usable(state["breaks"])) state.set("breaks", DynArray{});
  // Text that is no integer is reset here, so the range check further down sees only values that
  // convert.
  if (state["consecutive_start_fails"].truthy() && !int_reads(state["consecutive_start_fails"])) {
    state.set("consecutive_start_fails", 0);
  }
  if (state["rotation_until"].truthy() && !state["rotation_until"].is_string()) {
    reset_with_warning(state, "rotation_until", nullptr);
  }
  const DynValue& armed = state["armed_at"];
  if (armed.truthy() && !is_local_time(armed)) reset_with_warning(state, "armed_at", nullptr);
  if (const auto fails = attempt([&] { return py_int_wide(state["consecutive_start_fails"]); })) {
    constexpr i128 kLargest = std::numeric_limits<i64>::max();
    // The largest 64-bit value is refused too, so adding one more failure to any value kept here
    // cannot overflow.
    if (*fails >= kLargest || *fails < std::numeric_limits<i64>::min()) {
      reset_with_warning(state, "consecutive_start_fails", 0);
    }
  }
}

}  // namespace

// The templates lie beside the store's folder, not in it: a folder of data/main gives
// data/schedule_templates.json. A bare relative folder has no parent path, so the file goes inside
// it.
std::filesystem::path ScheduleStore::templates_path() const {
  const std::filesystem::path parent = folder.parent_path();
  return (parent.empty() ? folder : parent) / "schedule_templates.json";
}

ScheduleRuntime::ScheduleRuntime() : state_(runtime_defaults()) {}

// Each accessor locks for its own call only, so another thread can change the state between a get
// and a following set.
DynValue ScheduleRuntime::get(std::string_view key) const { return (*state_.lock())[key]; }

void ScheduleRuntime::set(std::string_view key, DynValue value) {
  state_.lock()->set(key, std::move(value));
}

DynValue ScheduleRuntime::snapshot() const { return *state_.lock(); }

void ScheduleRuntime::replace(DynValue object) { *state_.lock() = std::move(object); }

// The key is removed instead of set to null, because runtime_defaults does not contain it and
// absent is its resting state.
void ScheduleRuntime::clear_start_retry() { state_.lock()->remove("start_retry_at"); }

// These keys also decide what runtime_read_at_start accepts from the file, so a new member must be
// added here to survive a restart.
DynValue runtime_defaults() {
  return DynObject{
      {"armed_at", nullptr},
      {"loop_owned", false},
      {"note", ""},
      {"last_tick", nullptr},
      {"last_start_result", ""},
      {"consecutive_start_fails", 0},
      {"internet_down_since", nullptr},
      {"rotation_until", nullptr},
      {"rotation_swap_pending", false},
      {"breaks_day", nullptr},
      {"breaks", DynArray{}},
      {"break_until", nullptr},
      {"window_started_key", nullptr},
      {"stopped_in_window", nullptr},
      {"last_stop_reason", ""},
      {"user_stop_at", nullptr},
  };
}

DynValue runtime_read_at_start(const ScheduleStore& store) {
  DynValue state = runtime_defaults();
  std::optional<DynValue> file;
  try {
    file = py_json_load(py_json_loads(read_text_file(store.runtime_path())));
  } catch (const Error&) {
    // Any failure to read or parse, a missing file included, starts from the plain defaults.
    return state;
  }
  if (!file->is_object()) return state;
  for (const auto& [key, value] : file->members()) {
    // Only keys that the defaults already hold are taken over; unknown ones in the file are
    // dropped.
    if (DynValue* slot = state.find(key)) *slot = value;
  }
  // start_retry_at has no default to merge over, so it is carried across by hand, and only as a
  // readable local time.
  if (is_local_time((*file)["start_retry_at"]))
    state.set("start_retry_at", (*file)["start_retry_at"]);
  check_kept_members(state);
  return state;
}

void schedule_runtime_save(const ScheduleRuntime& runtime, const ScheduleStore& store) {
  // The tick goes on with the state it holds, and saves it again at its next change; the warning
  // tells why a restart in between would find the older file.
  try {
    schedule_file_write(store.runtime_path(), runtime.snapshot());
  } catch (const Error& error) {
    kFilesLog.warn("Failed to write {}: {}", store.runtime_path().string(), error.message());
  }
}

// Damage throws when report is set; an absent file gives the fresh document. The caller must hold
// schedule_lock, which also stays held through the waits between repeated reads.
DynValue schedule_config_read(ScheduleStore& store, bool report) {
  const JsonFileRead read = schedule_json_file_read(
      store.config_path(), report, [&](double seconds) { store.clock.sleep(seconds); });
  if (const auto* failure = std::get_if<FileReadError>(&read)) {
    throw Error("ScheduleConfigError", failure->text);
  }
  if (const auto* value = std::get_if<DynValue>(&read)) return load_schedule_config(*value);
  return schedule_config_to_json();
}

DynValue schedule_view(ScheduleStore& store, bool report) {
  const std::lock_guard hold(store.schedule_lock);
  return schedule_config_read(store, report);
}

// A failed write is logged and returned beside the normalised document, so the caller chooses
// whether it matters. schedule_config_save_locked throws only when strict; otherwise its result
// may differ from what is on disk.
ConfigWrite schedule_config_write(ScheduleStore& store, const DynValue& config) {
  ConfigWrite written{load_schedule_config(config), std::nullopt};
  try {
    schedule_file_write(store.config_path(), written.document);
  } catch (const Error& error) {
    kFilesLog.warn("Failed to write {}: {}", store.config_path().string(), error.message());
    written.error = error.message();
  }
  return written;
}

DynValue schedule_config_save_locked(ScheduleStore& store, const DynValue& config, bool strict) {
  const std::lock_guard hold(store.schedule_lock);
  ConfigWrite written = schedule_config_write(store, config);
  if (strict && written.error) throw Error("OSError", *written.error);
  // A member of a local is not moved implicitly on return, so without std::move the document would
  // be copied.
  return std::move(written.document);
}

// One lock spans the read and the write, so no other save under it can fall between them and be
// lost. The read reports damage because it would otherwise yield the defaults, and the write would
// replace the damaged file with them. The result holds the read error first and the write error
// second.
SwitchOff schedule_switch_off(ScheduleStore& store) {
  const std::lock_guard hold(store.schedule_lock);
  DynValue config;
  try {
    config = schedule_config_read(store, true);
  } catch (const Error& error) {
    return {error.message(), std::nullopt};
  }
  config.set("master", false);
  return {std::nullopt, schedule_config_write(store, config).error};
}

}  // namespace velmor::schedule
