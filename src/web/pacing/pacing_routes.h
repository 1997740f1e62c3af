// The settings of how fast the game is played: turn delays, request delays, the average career time
// that they can be fitted to, and the areas in which they apply.
#pragma once

namespace velmor {
class SettingsStore;
}

namespace velmor::game {
class Pacer;
}

namespace velmor::web {

class RouteTable;

void add_pacing_routes(RouteTable& table, SettingsStore& settings, game::Pacer& pacer);

}  // namespace velmor::web
