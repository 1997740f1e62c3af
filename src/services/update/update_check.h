// Whether the release feed offers a newer, properly signed Velmor: the check that the dashboard
// asks for and that the recheck thread runs every six hours, and the record of what it last found.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"
#include "services/update/release_source.h"

namespace velmor {
class Clock;
class SettingsStore;
class StopSignal;
}  // namespace velmor

namespace velmor::services {

// Shared by the dashboard's check and the recheck thread.
struct UpdateState {
  std::string current_version;
  std::string repository;  // "owner/name" of the feed
  bool packaged = false;   // the packaged program rather than a source checkout
  std::string release_key;
  // The last check's status with "checked_at" added; nothing until a check ran.
  Guarded<std::optional<DynValue>> last_check;
  // The "latest" that the recheck last announced.
  Guarded<std::optional<DynValue>> announced;
};

using ReleaseSourceMaker =
    std::function<std::unique_ptr<ReleaseSource>(std::string_view repository)>;
using LogLine = std::function<void(std::string_view line)>;

// {"current", "latest", "update_available", "release_notes", "release_url", "repo",
// "newer_release", the verification's members, "not_verified"}. Never throws: a failure is one
// log line "update check failed: ..." and the status as far as it got. The copy kept as the last
// check carries "checked_at", the wall-clock time of the check.
DynValue update_check_run(UpdateState& state, const ReleaseSource& source, const LogLine& log_line,
                          const Clock& wall_clock);
std::optional<DynValue> update_check_last_read(UpdateState& state);

struct UpdateRecheckTask {
  UpdateState& state;
  SettingsStore& settings;
  ReleaseSourceMaker source_make;
  LogLine log_line;
  Clock& clock;  // the waits between checks
  const Clock& wall_clock;
  const StopSignal& stop;
};

// The body of the thread "update-recheck": 120 seconds after start, then every six hours, while
// "update_check_periodic" is not false; a newly verified release is announced once.
void update_recheck_run(const UpdateRecheckTask& task);

}  // namespace velmor::services
