// Browsing the game's skills, factors and rank grades, and planning which skills to buy.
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

namespace velmor::roster {
class PresetStore;
class SkillDataCache;
}  // namespace velmor::roster

namespace velmor::web {

class RouteTable;

struct SkillRouteSources {
  data::GameDataService& game_data;
  roster::SkillDataCache& skill_data;
  const roster::PresetStore& presets;
  const accounts::DashboardState& dashboard;
  SettingsStore& settings;
};

void add_skill_routes(RouteTable& table, const SkillRouteSources& sources);

}  // namespace velmor::web
