// How the fits send a home turn's command to a practice game played in process, as Velmor sends
// it.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::practice {
class Player;
}

namespace velmor::fit {

// `command` is one of the turn's command_info_array; an outing names its partner by the group id.
// Throws the game's refusal.
void practice_command_exec(practice::Player& player, const DynValue& command);

}  // namespace velmor::fit
