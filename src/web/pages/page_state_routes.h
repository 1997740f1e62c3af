// What the dashboard page reads: the status that it polls, and the data of its setup panels.
#pragma once

namespace velmor::control {
struct BotControl;
}

namespace velmor::web {

class RouteTable;

void add_page_state_routes(RouteTable& table, const control::BotControl& bot);

}  // namespace velmor::web
