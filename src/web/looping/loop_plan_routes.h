// Two routes of the Looping panel beside its settings: "Suggest", the best loops of the account's
// own characters for the Pool loop, and "Reset the loop", which starts the loop's count afresh.
#pragma once

namespace velmor {
class SettingsStore;
}

namespace velmor::accounts {
class DashboardState;
}

namespace velmor::data {
class GameDataService;
}

namespace velmor::web {

class RouteTable;

struct LoopPlanRoutesContext {
  SettingsStore& settings;
  data::GameDataService& game_data;
  accounts::DashboardState& dashboard;
};

void add_loop_plan_routes(RouteTable& table, LoopPlanRoutesContext context);

}  // namespace velmor::web
