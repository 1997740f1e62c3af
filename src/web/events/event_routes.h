// The Events page: the event catalogue, the options that the user fixed for some events, and a
// preset's wishes for the outcomes of events.
#pragma once

#include "platform/files.h"

namespace velmor::data {
class GameDataHolder;
}

namespace velmor::roster {
class PresetStore;
}

namespace velmor::web {

class RouteTable;

struct EventRouteSources {
  roster::PresetStore& presets;
  const data::GameDataHolder& game_data;
  Path base_folder;
  // Where careers record the events they met.
  Path runtime_folder;
};

void add_event_routes(RouteTable& table, const EventRouteSources& sources);

}  // namespace velmor::web
