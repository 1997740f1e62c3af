// The account's veterans judged as parents: summaries, scores, and who could be deleted. They only
// read what the program holds, and send nothing to the game.
#pragma once

namespace velmor::control {
struct BotControl;
}

namespace velmor::web {

class RouteTable;

void add_parent_routes(RouteTable& table, control::BotControl& bot);

}  // namespace velmor::web
