// The settings of the program itself: the browser, updates, the dashboard's port and remote access.
#pragma once

namespace velmor {
class SettingsStore;
}

namespace velmor::web {

class RouteTable;

struct AppSettingsRoutesContext {
  SettingsStore& settings;
  // The port in use, which is shown while none is saved.
  int dashboard_port = 0;
};

void add_app_settings_routes(RouteTable& table, AppSettingsRoutesContext context);

}  // namespace velmor::web
