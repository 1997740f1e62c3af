// The game data of the practice game, as the program would hold it after starting.
#pragma once

#include "data/service/game_data_service.h"
#include "support/support.h"

namespace velmor::data {

// A base folder with the shipped tables, and the data folder built from the practice master.mdb.
struct PracticeData {
  PracticeData();

  TempFolder folder;
  ManualClock clock;
  const Path base = folder / "base";
  GameDataService service{base, {.steam_roots = {folder / "steam"}, .home = folder.path()}, clock};
  DataBuildResult build;
};

}  // namespace velmor::data
