// What the program is doing right now, as the dashboard's header and status card show it. The page
// polls this, so it copies only what it shows, and never waits for the game client.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::control {

struct BotControl;

DynObject ui2_status_build(const BotControl& bot, const DynValue& training_mode);

// Why the last career stopped; null for no error.
DynValue last_error_card(const DynValue& error, const DynValue& settings);

}  // namespace velmor::control
