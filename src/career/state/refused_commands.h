// What the game has refused during a career, so that the strategy does not ask for it again.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct RefusedCommand {
  i64 command_type = 0;
  i64 command_id = 0;  // the command_id, or the command_group_id of an outing
  i64 select_id = 0;   // the partner of a pal outing

  bool operator==(const RefusedCommand&) const = default;
};

// A scenario call that the game refused on a turn.
struct RefusedCall {
  i64 turn = 0;
  std::string name;

  bool operator==(const RefusedCall&) const = default;
};

std::vector<i64> failed_command_ids(std::span<const RefusedCommand> refused);

// Whether an entry of the turn's command list stands for a refused command.
bool is_refused(const DynValue& entry, std::span<const RefusedCommand> refused);

}  // namespace velmor::career
