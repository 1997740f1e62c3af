// The dashboard's web server: the listener, the guard, and the route table behind it.
//
//   DashboardServer server(port, program_folder, settings);
//   add_settings_routes(server.routes(), {...});
//   server.start();
#pragma once

#include "platform/files.h"
#include "web/guard/request_guard.h"
#include "web/http/http_server.h"
#include "web/routing/route_table.h"

namespace velmor::web {

class DashboardServer {
 public:
  // Takes the port, with the page and the static files as its only routes so far. Throws OsError
  // when the port is taken.
  DashboardServer(int port, const Path& program_folder, const SettingsStore& settings);

  int port() const { return server_.port(); }

  // Routes may be added until the server starts. What they refer to must outlive `stop`.
  RouteTable& routes() { return routes_; }
  // The routes served below "/strategy-tester", and nothing else there.
  RouteTable& strategy_tester_routes() { return strategy_tester_; }

  void start();
  // Waits for the routes that are running, so raise the stop signals of slow ones first.
  void stop() { server_.stop(); }

 private:
  RequestGuard guard_;
  RouteTable routes_;
  RouteTable strategy_tester_;
  HttpServer server_;
};

}  // namespace velmor::web
