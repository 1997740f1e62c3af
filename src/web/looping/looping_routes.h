// The dashboard's Looping panel: its settings, read and changed, and the preview of what Looping
// would do before the next career.
#pragma once

#include "web/looping/looping_preview.h"

namespace velmor {
class Clock;
class SettingsStore;
}  // namespace velmor

namespace velmor::web {

class RouteTable;

struct LoopingRoutesContext {
  SettingsStore& settings;
  Clock& clock;
  LoopingPreviewSources preview;
};

void add_looping_routes(RouteTable& table, LoopingRoutesContext context);

}  // namespace velmor::web
