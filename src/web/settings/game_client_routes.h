// How the program presents itself to the game: the version it declares, and holding back its
// requests.
#pragma once

namespace velmor {
class Clock;
class SettingsStore;
}  // namespace velmor

namespace velmor::game {
class GameVersion;
class Pacer;
}  // namespace velmor::game

namespace velmor::web {

class RouteTable;

struct GameClientRoutesContext {
  SettingsStore& settings;
  game::GameVersion& game_version;
  game::Pacer& pacer;
  Clock& clock;
};

void add_game_client_routes(RouteTable& table, GameClientRoutesContext context);

}  // namespace velmor::web
