// The first step of the start-up: the console and the logs, the shipped files, and the profile.
#pragma once

#include "app/launch.h"
#include "app/startup_paths.h"
#include "core/settings/settings_store.h"

namespace velmor::app {

struct OpenedProfile {
  StartupPaths paths;
  LoadedSettings settings;
};

// Throws Error when the program cannot start.
OpenedProfile console_node_setup(const Launch& launch);

}  // namespace velmor::app
