// The ordered start-up, the server run and the shutdown.
#pragma once

#include "app/launch.h"

namespace velmor::app {

// Serves the dashboard until the launch's stop signal is raised; answers the exit code.
int server_start(Launch& launch);

// Keeps an interactive console open until the user has read it.
void console_pause();

}  // namespace velmor::app
