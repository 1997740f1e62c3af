#include "web/update/version_routes.h"

#include "core/files/fingerprint.h"
#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "services/update/kept_version.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

// The program file is looked at no more than once a minute, however often the page asks.
constexpr double kDiskBuildSeconds = 60;

struct DiskBuild {
  std::string fingerprint;
  double computed_at = 0;
};

struct VersionRoutes {
  VersionRoutesContext context;
  std::shared_ptr<Guarded<DiskBuild>> disk_build = std::make_shared<Guarded<DiskBuild>>();
};

std::string disk_build_cached(const VersionRoutes& routes) {
  auto cached = routes.disk_build->lock();
  const double now = routes.context.wall_clock.now();
  if (now - cached->computed_at > kDiskBuildSeconds) {
    cached->fingerprint = files_fingerprint({routes.context.program.program_path});
    cached->computed_at = now;
  }
  return cached->fingerprint;
}

DynObject get_version(const VersionRoutes& routes, const RouteCall& call) {
  const bool check = call.parameters({{"check_update", kBool, false}}).flag("check_update");
  const VersionRoutesContext& context = routes.context;
  DynObject report{{"current", context.version},
                   {"started_at", context.started_at},
                   {"running_build", context.running_build},
                   {"disk_build", disk_build_cached(routes)},
                   {"update_check_last", services::update_check_last_read(context.update)},
                   {"previous", services::previous_version_status(context.program)}};
  if (!check) return report;
  const std::unique_ptr<services::ReleaseSource> source = context.source_make();
  const DynValue status =
      services::update_check_run(context.update, *source, context.log_line, context.wall_clock);
  for (const auto& [key, value] : status.members()) report.set(key, value);
  return report;
}

}  // namespace

void add_version_routes(RouteTable& table, VersionRoutesContext context) {
  table.add(Dialect::Core, VersionRoutes{std::move(context)},
            {
                ROUTE(GET, "/api/version", get_version),
            });
}

}  // namespace velmor::web
