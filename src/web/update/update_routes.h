// POST /api/update/apply installs the newest signed release, POST /api/update/rollback switches to
// the kept previous build and back; both are refused while work runs or while a build put in
// place before waits for a restart.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/update/update_install_run.h"

namespace velmor::web {

class RouteTable;

// At most one version change at a time, and none over a build that waits for its restart.
struct VersionChangeFlags {
  std::atomic<bool> update_busy = false;
  // A new build is on disk and runs only after a restart; never cleared in this process.
  std::atomic<bool> build_waits_for_restart = false;
};

struct UpdateRoutesContext {
  std::shared_ptr<VersionChangeFlags> flags;
  // Whether a career, Independent Training, the dailies or a collection runs or is starting.
  std::function<bool()> work_running;
  std::function<DynValue(services::RestartMode mode)> install_run;
  std::function<DynValue()> rollback_run;
};

void add_update_routes(RouteTable& table, UpdateRoutesContext context);

}  // namespace velmor::web
