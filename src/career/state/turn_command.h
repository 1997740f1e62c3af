// The command of a turn in the form in which it is sent to the game.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

// The `TurnCommand` of an entry of the turn's command list: an object with command_type,
// command_id, command_group_id, select_id, current_turn and current_vital. The game addresses
// outings by their group, so their id moves into command_group_id.
DynValue turn_command_read(const DynValue& entry, const DynValue& chara_info);

}  // namespace velmor::career
