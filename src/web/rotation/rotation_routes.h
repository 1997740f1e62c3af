// The retired trainee queue: still shown, edited and reset from the dashboard, never switched on.
#pragma once

namespace velmor::control {
struct BotControl;
}

namespace velmor::web {

class RouteTable;

void add_rotation_routes(RouteTable& table, control::BotControl& bot);

}  // namespace velmor::web
