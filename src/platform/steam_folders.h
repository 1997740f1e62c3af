// Where Steam is installed on this kind of machine.
#pragma once

#include <vector>

#include "platform/files.h"

namespace velmor::platform {

// The likeliest first. They need not exist, and one may be a link to another. The variable
// VELMOR_STEAM_DIR names the one folder outright.
std::vector<Path> steam_folders(const Path& home);

}  // namespace velmor::platform
