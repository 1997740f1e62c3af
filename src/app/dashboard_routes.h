// Joins the dashboard's route groups to the services that they use.
#pragma once

#include "services/update/program_restart.h"

#include <optional>

#include "platform/files.h"

#include "web/dailies/dailies_routes.h"

namespace velmor::web {
class RouteTable;
}

namespace velmor::app {

class Application;

// What the routes tell about this run.
struct RunFacts {
  int dashboard_port = 0;
  std::optional<Path> debug_log;
  // Absent where nothing can restart the program.
  services::ProgramRestart* restart = nullptr;
};

// What the dailies routes, and the start-up's direct dailies start, act on.
web::DailiesRoutesContext dailies_routes_context(Application& app);

void core_routes(web::RouteTable& table, Application& app, const RunFacts& facts);
// The models page's routes, which the dashboard serves below "/strategy-tester".
void models_page_routes(web::RouteTable& table, Application& app);

}  // namespace velmor::app
