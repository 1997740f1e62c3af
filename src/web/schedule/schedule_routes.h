// The dashboard's weekly run schedule: the grid of run windows and the scheduler's choices, where
// the week stands now, and the named templates that keep a grid. The routes read and write the
// schedule's files through its store and never start or stop a run themselves.
#pragma once

#include <functional>

#include "core/value/dyn_value.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::schedule {
struct ScheduleHost;
}

namespace velmor::web {

class RouteTable;

struct ScheduleRoutesContext {
  schedule::ScheduleHost& host;
  SettingsStore& settings;
  // A copy of the cached game data of the signed-in account.
  std::function<DynValue()> account_data;
};

void add_schedule_routes(RouteTable& table, const ScheduleRoutesContext& context);

}  // namespace velmor::web
