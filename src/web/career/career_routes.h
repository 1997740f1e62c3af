// The routes under /api/career through which the user starts, steers and gives up careers.
#pragma once

namespace velmor::control {
struct BotControl;
}

namespace velmor::web {

class RouteTable;

// Run, start and delete, and the friends to borrow from.
void add_career_routes(RouteTable& table, control::BotControl& bot);
// The runner's status, its pause, resume and stop, and the borrow gate.
void add_runner_routes(RouteTable& table, control::BotControl& bot);

}  // namespace velmor::web
