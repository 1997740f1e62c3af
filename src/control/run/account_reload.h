// The account as the game has it now, for a dashboard request that is about to act on it.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {
struct StartContext;
}

namespace velmor::control {

struct ReloadedAccount {
  DynValue data;      // of the game's reply
  DynValue snapshot;  // the home card made of it
};

// Loads the account without the usual delay, and stores its home card. Throws the game's errors.
ReloadedAccount home_reload(career::StartContext& context);

}  // namespace velmor::control
