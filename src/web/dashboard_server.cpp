/*
 * Sets up the dashboard's page and static routes and decides who answers a request: the guard may
 * refuse it first, then the strategy tester's table is tried, and the main routes take the rest.
 * The pages receive the guard's launch token.
 */
#include "web/dashboard_server.h"

#include "web/models/models_routes.h"
#include "web/pages/page_routes.h"
#include "web/static_files/static_routes.h"

namespace velmor::web {

DashboardServer::DashboardServer(int port, const Path& program_folder,
                                 const SettingsStore& settings)
    : guard_(settings), server_(port) {
  add_page_routes(routes_, program_folder, guard_.launch_token());
  add_static_routes(routes_, program_folder);
}

void DashboardServer::start() {
  server_.start([this](const Request& request) {
    if (auto refusal = guard_.refusal(request)) return std::move(*refusal);
    if (auto models = strategy_tester_answer(strategy_tester_, request)) return std::move(*models);
    return routes_.answer(request);
  });
}

}  // namespace velmor::web
