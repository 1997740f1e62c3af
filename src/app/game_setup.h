// What the game client is told about this machine, this launch and this profile.
#pragma once

#include "app/startup_paths.h"
#include "game/client/game_system.h"

namespace velmor::data {
class GameDataService;
}

namespace velmor::app {

// New at every launch. Each random generator is seeded with it plus an offset of its own.
i128 launch_seed_draw();

// The setup keeps a reference to `game_data`, through which it finds the installed game.
game::GameSetup game_setup(const StartupPaths& paths, const game::ServiceConfig& service,
                           const DynValue& settings, const data::GameDataService& game_data,
                           i128 launch_seed);

}  // namespace velmor::app
