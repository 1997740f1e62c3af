// The choices that the dashboard page keeps in the settings: its preferences, and the dailies.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::web {

class RouteTable;

// The defaults, overlaid by the settings' "ui2".
DynObject ui2_prefs_read(const DynObject& settings);

void add_page_settings_routes(RouteTable& table, SettingsStore& settings);

}  // namespace velmor::web
