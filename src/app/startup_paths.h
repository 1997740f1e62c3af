// The folders of the running profile.
#pragma once

#include <string>

#include "platform/files.h"

namespace velmor::app {

struct StartupPaths {
  // The program's own folder, with config.json, "data" and "public".
  Path base_folder;
  std::string profile_name;
  // What this profile learns and keeps while it plays.
  Path runtime_folder;
  // Shared by all profiles; it holds the debug log.
  Path runtime_root;
};

}  // namespace velmor::app
