// Previewing, generating and re-optimising AUTO presets. A run takes place inside its request.
#pragma once

#include "roster/parents/rejected_pairs.h"

namespace velmor::accounts {
class DashboardState;
}

namespace velmor::data {
class GameDataHolder;
}

namespace velmor::roster {
class PresetStore;
}

namespace velmor::web {

class RouteTable;

struct AutoPresetSources {
  roster::PresetStore& presets;
  const data::GameDataHolder& game_data;
  const accounts::DashboardState& dashboard;
  roster::AutoParentPick parent_pick{};
};

void add_auto_preset_routes(RouteTable& table, const AutoPresetSources& sources);

}  // namespace velmor::web
