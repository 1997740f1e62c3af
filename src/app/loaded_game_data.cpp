#include "app/loaded_game_data.h"

#include "core/error.h"
#include "data/files/file_names.h"

namespace velmor::app {

LoadedGameData::LoadedGameData(const Path& base_folder, Clock& clock)
    : GameDataService(base_folder, data::install_context_build(), clock) {
  platform::create_folders(data::public_data_folder(base_folder));
  load();
  if (const std::string error = current()->route_tables_error; !error.empty()) {
    throw runtime_error("race planner tables: " + error);
  }
}

}  // namespace velmor::app
