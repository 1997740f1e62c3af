// The two threads that deal with the user's desktop. Both end when the application stops.
#pragma once

#include <string>

#include "core/time/clock.h"

namespace velmor::app {

class Application;

// Opens the dashboard after a moment, unless the user turned that off.
void browser_open_at_start(Application& app, Clock& wall_clock, std::string address);

// Keeps the machine awake while the application is busy.
void keep_awake_start(Application& app, Clock& wall_clock);

}  // namespace velmor::app
