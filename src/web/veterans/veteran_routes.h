// Listing, locking and deleting the account's veterans in the game.
#pragma once

namespace velmor::control {
struct BotControl;
}

namespace velmor::web {

class RouteTable;

void add_veteran_routes(RouteTable& table, control::BotControl& bot);

}  // namespace velmor::web
