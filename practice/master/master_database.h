// The world as the game's own master database, and the Steam installation that holds it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "practice/world/world.h"

namespace velmor::practice {

// The bytes of master.mdb.
std::string master_database(const World& world);

// Lays out a Steam folder with the game installed in it, and answers the path of its master.mdb.
// Files that are already right are left untouched, so that nothing takes a restart for an update.
Path install_game(const World& world, const Path& steam_folder, std::string_view app_version);

}  // namespace velmor::practice
