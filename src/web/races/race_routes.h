// Planning a trainee's races: its career objectives and aptitudes, the races that a fill would add,
// and booking planned races into a preset.
#pragma once

#include <functional>
#include <string>

#include "platform/files.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::accounts {
class AccountStateFile;
class DashboardState;
}  // namespace velmor::accounts

namespace velmor::data {
class GameDataHolder;
}

namespace velmor::roster {
class PresetStore;
}

namespace velmor::web {

class RouteTable;

struct RaceRouteSources {
  Path base_folder;
  const data::GameDataHolder& game_data;
  roster::PresetStore& presets;
  SettingsStore& settings;
  // For the account's parents.
  const accounts::DashboardState& dashboard;
  const accounts::AccountStateFile& account_states;
  std::function<std::string()> active_slug;
};

void add_race_routes(RouteTable& table, const RaceRouteSources& sources);

}  // namespace velmor::web
