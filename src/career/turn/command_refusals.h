// The commands that the game has refused during a career. One that was refused is left alone for
// the rest of that turn, and for the rest of the career once it was refused on three turns.
#pragma once

#include <optional>
#include <vector>

#include "career/state/refused_commands.h"

namespace velmor::career {

// The key by which a `TurnCommand` is recognised.
RefusedCommand command_key_of(const DynValue& command);

class CommandRefusals {
 public:
  // Also says in the log what follows from it.
  void note_refused(const RefusedCommand& command, i64 turn);
  // A command that went through starts with a clean record, even one that was given up.
  void note_accepted(const RefusedCommand& command);

  std::vector<RefusedCommand> to_avoid_on(i64 turn) const;

 private:
  struct FailedCommandEntry {
    RefusedCommand key;
    std::optional<i64> last_turn = {};
    i64 turns_refused = 0;

    bool given_up() const;
  };

  std::vector<FailedCommandEntry> entries_;
};

}  // namespace velmor::career
