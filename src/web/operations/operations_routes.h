// The routes through which the user looks after the program: health, help, changelog, the debug
// log, its export and the diagnostics for a support request.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::web {

class RouteTable;

// What names the user's accounts, to be hidden in what the program hands out.
struct KnownIdentities {
  std::vector<std::string> viewer_ids;
  std::vector<std::string> steam_logins;
};

struct OperationsRoutesContext {
  std::string version;
  Path program_folder;
  // Absent when the debug log could not be set up.
  std::optional<Path> debug_log;
  std::function<bool()> career_running;

  // Where the careers' logs, traces and snapshots are kept; the diagnostics archive goes there.
  Path runtime_folder = {};
  std::string profile_name = {};
  std::optional<std::string> home_dir = {};
  // The run's status, for its last errors.
  std::function<DynValue()> run_status = {};
  std::function<DynValue()> settings = {};
  std::function<KnownIdentities()> known_identities = {};
  // The learned engines' model files as their models list sees them: {"available": true,
  // "files": {...}} or {"available": false, "error": why}.
  std::function<DynValue()> ai_dataset_status = {};
  // The machine's own time; the system's when not given.
  const Clock* wall_clock = nullptr;
};

void add_operations_routes(RouteTable& table, OperationsRoutesContext context);

}  // namespace velmor::web
