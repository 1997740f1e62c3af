// The settings of how an account is played: scenario, veterans, Independent Training, daily races,
// Team Trials, and the pings about a finished career.
#pragma once

#include <functional>

#include "platform/files.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::web {

class RouteTable;

struct PlaySettingsRoutesContext {
  SettingsStore& settings;
  // The master.mdb that is read at the moment.
  std::function<Path()> master_mdb;
};

void add_play_settings_routes(RouteTable& table, PlaySettingsRoutesContext context);

}  // namespace velmor::web
