// Listing, saving, renaming and deleting the user's presets.
#pragma once

namespace velmor::data {
class GameDataHolder;
}

namespace velmor::roster {
class PresetStore;
}

namespace velmor::web {

class RouteTable;

struct PresetRoutesContext {
  roster::PresetStore& presets;
  const data::GameDataHolder& game_data;
};

void add_preset_routes(RouteTable& table, PresetRoutesContext context);

}  // namespace velmor::web
