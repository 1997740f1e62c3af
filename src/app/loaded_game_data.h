// The game data, loaded as it is made: the services that come after it read it in their own making.
#pragma once

#include "data/service/game_data_service.h"

namespace velmor::app {

class LoadedGameData : public data::GameDataService {
 public:
  // Builds the data folder if it can. Throws Error when no career could be planned with it.
  LoadedGameData(const Path& base_folder, Clock& clock);
};

}  // namespace velmor::app
