// Independent Training in the running program: its runner and control, the dashboard routes'
// services, and the check at sign-in whether a session left behind is to be watched.
#pragma once

#include <memory>

#include "web/independent_training/it_routes.h"

namespace velmor::web {
class RouteTable;
}

namespace velmor::app {

class Application;

// The runner's record and its control, made once with the application.
void it_service_build(Application& app);
web::ItRoutesContext it_routes_context(Application& app);
// After a sign-in: watch a session that a run left on the signed-in account, through the run
// route itself, so that the route's own checks apply.
void it_auto_resume_plug(Application& app, const web::RouteTable& routes);

}  // namespace velmor::app
