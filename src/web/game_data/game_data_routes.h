// What the dashboard shows of the game beyond a career: bonds, clubs, the character profile that
// applies to a trainee, and the choice of master.mdb by hand.
#pragma once

#include <functional>
#include <string>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::accounts {
class AccountStateFile;
class DashboardState;
}  // namespace velmor::accounts

namespace velmor::control {
struct BotControl;
}

namespace velmor::data {
class GameDataHolder;
}

namespace velmor::web {

class RouteTable;

struct GameDataRouteSources {
  Path base_folder;
  Path runtime_folder;
  const data::GameDataHolder& game_data;
  const SettingsStore& settings;
  const accounts::DashboardState& dashboard;
  const accounts::AccountStateFile& account_states;
  // This program's career records.
  std::function<DynArray()> career_records;
  std::function<bool()> signed_in;
  // Where missing card pictures are fetched from, ending with "/"; empty for nowhere.
  std::string image_site;
  // Null where there is no game to ask.
  control::BotControl* bot = nullptr;
};

void add_game_data_routes(RouteTable& table, const GameDataRouteSources& sources);

}  // namespace velmor::web
