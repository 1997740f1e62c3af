/*
 * Turns a home turn's command into an exec_command request and sends it through the player.
 */
#include "fit_policy/practice_command.h"

#include "practice/career/commands.h"
#include "practice/support/player.h"

namespace velmor::fit {

void practice_command_exec(practice::Player& player, const DynValue& command) {
  // An outing with id 5 goes out as command_id 0 and command_group_id 5; another command keeps its
  // id, with group 0.
  const bool outing = command["command_type"] == static_cast<int>(practice::CommandType::Outing);
  player.send("exec_command", {{"command_type", command["command_type"]},
                               {"command_id", outing ? 0 : command["command_id"]},
                               {"command_group_id", outing ? command["command_id"] : 0},
                               {"current_vital", player.career().energy}});
}

}  // namespace velmor::fit
