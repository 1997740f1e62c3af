// GET /api/version: which build runs and since when, whether the program file on disk is still
// that build, what the last update check found, whether a previous build is kept, and with
// check_update a fresh look at the release feed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/update/update_check.h"
#include "services/update/update_context.h"

namespace velmor {
class Clock;
}

namespace velmor::web {

class RouteTable;

struct VersionRoutesContext {
  std::string version;
  double started_at = 0;
  // The fingerprint of the program file as it was at start.
  std::string running_build;
  services::UpdateContext program;
  services::UpdateState& update;
  std::function<std::unique_ptr<services::ReleaseSource>()> source_make;
  services::LogLine log_line;
  const Clock& wall_clock;
};

void add_version_routes(RouteTable& table, VersionRoutesContext context);

}  // namespace velmor::web
