/*
 * Remembers refused commands by type, id and target, and counts the turns on which each was
 * refused. The count decides whether a command is avoided for one turn or for good, and an
 * accepted command loses its entry. The memory is this object's list alone, so it lasts as long as
 * the object.
 */
#include "career/turn/command_refusals.h"

#include <algorithm>

#include "career/runner/runner_log.h"
#include "career/state/commands.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Counts turns, not refusals.
constexpr i64 kTurnsBeforeGivingUp = 3;

}  // namespace

RefusedCommand command_key_of(const DynValue& command) {
  return {.command_type = py_int_or_zero(command["command_type"]),
          .command_id = py_int_or_zero(command_key(command)),
          .select_id = py_int_or_zero(command["select_id"])};
}

bool CommandRefusals::FailedCommandEntry::given_up() const {
  return turns_refused >= kTurnsBeforeGivingUp;
}

void CommandRefusals::note_refused(const RefusedCommand& command, i64 turn) {
  auto entry = std::ranges::find(entries_, command, &FailedCommandEntry::key);
  // A new entry has no last turn, so the comparison below counts its first refusal.
  if (entry == entries_.end()) entry = entries_.insert(entry, {.key = command});
  // Two refusals on turn 20 count once. Refusals on turns 20, 23 and 30 reach three if the command
  // was not accepted in between; the turns need not be adjacent.
  if (entry->last_turn != turn) ++entry->turns_refused;
  entry->last_turn = turn;

  const auto& [type, id, target] = command;
  if (entry->given_up()) {
    kRunnerLog.warn(
        "205 on command {}:{} (target {}) on {} turns in a row, not trying it again this career.",
        type, id, target, kTurnsBeforeGivingUp);
  } else {
    kRunnerLog.warn("205 on command {}:{} (target {}), skipping it for the rest of this turn.",
                    type, id, target);
  }
}

// Even one given up: the game has just shown that it takes the command again.
void CommandRefusals::note_accepted(const RefusedCommand& command) {
  std::erase_if(entries_, [&](const FailedCommandEntry& entry) { return entry.key == command; });
}

std::vector<RefusedCommand> CommandRefusals::to_avoid_on(i64 turn) const {
  std::vector<RefusedCommand> commands;
  for (const FailedCommandEntry& entry : entries_) {
    // A command refused once on turn 20 is listed for turn 20 but not for 21. One that was given
    // up is listed for every turn.
    if (entry.given_up() || entry.last_turn == turn) commands.push_back(entry.key);
  }
  return commands;
}

}  // namespace velmor::career
