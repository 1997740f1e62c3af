#include "web/update/restart_routes.h"

#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

struct RestartRoutes {
  services::ProgramRestart& restart;
};

const RequestModel kRestartRequest{{"force", kBool, false}};

DynObject restart_velmor(const RestartRoutes& routes, const RouteCall& call) {
  const bool force = call.body_or_defaults(kRestartRequest).flag("force");
  return std::move(*routes.restart.restart(force).as_object());
}

DynObject restart_velmor_elevated(const RestartRoutes& routes, const RouteCall&) {
  return std::move(*routes.restart.restart_elevated().as_object());
}

}  // namespace

void add_restart_routes(RouteTable& table, services::ProgramRestart& restart) {
  table.add(Dialect::Core, RestartRoutes{restart},
            {
                ROUTE(POST, "/api/restart", restart_velmor),
                ROUTE(POST, "/api/restart-elevated", restart_velmor_elevated),
            });
}

}  // namespace velmor::web
