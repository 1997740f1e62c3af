/*
 * Turns the strategy's command into a game request, sends it and settles the events that follow. A
 * refusal is recorded under the command's key, so that the strategy can avoid it, and a refused
 * outing is replaced by a rest. Other failures go through recover_from, which reloads the career,
 * clears a blocked state or gives the error back to be thrown on. Success leaves the new state in
 * `turn`, as does a recovery that reads one.
 */
#include "career/turn/command_action.h"

#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "career/state/career_calendar.h"
#include "career/state/commands.h"
#include "career/state/stats.h"
#include "career/turn/blocked_state.h"
#include "career/turn/step_recovery.h"
#include "career/turn/training_report.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

// The group and select ids are the only other members allowed, and both may be left out.
constexpr std::string_view kRequiredMembers[] = {"command_type", "command_id", "current_turn",
                                                 "current_vital"};

struct CommandRequest {
  i64 type = 0;
  i64 id = 0;
  i64 turn = 0;
  i64 vital = 0;
  i64 group_id = 0;
  i64 select_id = 0;
};

// A command of any other shape is a fault of the strategy's, and is not sent on a guess.
CommandRequest command_request_read(const DynValue& command) {
  // Unknown members are looked for before missing ones, so a misspelt required name is reported as
  // unexpected, under the spelling that was used.
  for (const auto& [key, value] : command.members()) {
    if (!contains(kRequiredMembers, key) && !is_one_of(key, "command_group_id", "select_id")) {
      throw type_error(fmt::format("exec_command() got an unexpected keyword argument '{}'", key));
    }
  }
  for (const std::string_view key : kRequiredMembers) {
    if (command.contains(key)) continue;
    throw type_error(
        fmt::format("exec_command() missing 1 required positional argument: '{}'", key));
  }
  return {.type = py_int(command["command_type"]),
          .id = py_int(command["command_id"]),
          .turn = py_int(command["current_turn"]),
          .vital = py_int(command["current_vital"]),
          .group_id = py_int_or_zero(command["command_group_id"]),
          .select_id = py_int_or_zero(command["select_id"])};
}

DynValue send(CareerRunner& runner, const CommandRequest& request) {
  return runner.api.exec_command(request.type, request.id, request.turn, request.vital,
                                 request.group_id, request.select_id);
}

// Keeps two records: the career's memory, which counts turns, and the status list for display. The
// row has no turn in it, so a command refused on several turns is listed once.
void note_refusal(CareerRunner& runner, const RefusedCommand& key, i64 turn) {
  runner.career.dispatch.refused_commands.note_refused(key, turn);
  const DynValue row = DynArray{key.command_type, key.command_id, key.select_id};
  push_unique(detail_list_slot(runner.run_state.lock()->status, "failed_commands"), row);
}

// At the summer camp, resting and going out are one command.
CommandRequest rest_in_place_of(const CommandRequest& outing) {
  // The turn and vital are those of the refused outing, since the game state has not moved on.
  CommandRequest rest{.turn = outing.turn, .vital = outing.vital};
  if (is_summer_camp(outing.turn)) {
    rest.type = kOutingCommandType;
    // At camp the id goes into the group field and the command id stays 0. Elsewhere the rest's id
    // is the command id and the group stays 0.
    rest.group_id = kCampOutingCommandId;
  } else {
    rest.type = kRestCommandType;
    rest.id = kRestCommandId;
  }
  return rest;
}

// Tries the rest once. If that fails too, the career is reloaded, and the strategy decides again
// from the fresh state.
StepOutcome recreation_redirect(CareerRunner& runner, TurnContext& turn,
                                const CommandRequest& outing) {
  kRunnerLog.warn(
      "Recreation command failed with 205. Redirecting endpoint to Rest/Summer Recreation.");
  try {
    // Settling is inside the try as well, so a failure among the rest's events also ends in a
    // reload.
    turn.career_state = with_events_settled(runner, send(runner, rest_in_place_of(outing)));
    return StepOutcome::Reloaded;
  } catch (const Error& error) {
    // With a stop requested, the error goes up to end the career instead of starting another
    // reload.
    if (runner.run_state.stop_requested()) throw;
    kRunnerLog.error("Rest endpoint also failed: {}. Reloading the career state.", error.what());
  }
  return reload_step(runner, turn);
}

// Nothing when the failure ends the career.
std::optional<StepOutcome> recover_from(CareerRunner& runner, TurnContext& turn,
                                        const Error& error) {
  // The career is read afresh here, because the state in `turn` may no longer match the game's.
  if (is_passing_failure(error) || is_session_expired(error)) return reload_step(runner, turn);
  if (!career_error_has_code(error, {result_code::kWrongState, result_code::kAlreadyDone})) {
    return std::nullopt;
  }
  // These two codes are treated as a sign of a blocked state. The career goes on only if the check
  // has cleared it.
  career_state_check(runner, turn.career_state);
  return stop_if_still_blocked(runner, turn) ? StepOutcome::Stop : StepOutcome::Reloaded;
}

}  // namespace

StepOutcome command_action(CareerRunner& runner, TurnContext& turn, const DynValue& command) {
  // Written before the command is checked, so a malformed one also leaves an entry.
  turn_detail_event(runner, "command_exec", command["current_turn"],
                    fmt::format("{}:{}:{}", command["command_type"], command["command_id"],
                                command["command_group_id"]));
  const CommandRequest request = command_request_read(command);
  const RefusedCommand key = command_key_of(command);
  // Taken now because the reply replaces the state, and the log line at the end needs both the
  // forecast and the result.
  const auto preview = training_preview(turn.career_state, request.type, request.id);
  // Any command that isn't a training clears the value, so an older training is not mistaken for
  // the latest. It is set before sending and stays set if the command fails.
  runner.career.last_training_command =
      training_stat(request.id) ? std::optional(request.id) : std::nullopt;

  bool accepted = false;
  try {
    DynValue reply = send(runner, request);
    accepted = true;
    // Cleared before the events are settled, so a failure among them can't lose the fact that the
    // command went through.
    runner.career.dispatch.refused_commands.note_accepted(key);
    turn.career_state = with_events_settled(runner, std::move(reply));
  } catch (const Error& error) {
    // A refusal among the events that follow says nothing about the command.
    if (!accepted && career_error_has_code(error, {result_code::kRefused})) {
      // Noted before the redirect, so the outing is avoided on this turn even when the rest in its
      // place succeeds.
      note_refusal(runner, key, request.turn);
      if (request.type == kOutingCommandType) return recreation_redirect(runner, turn, request);
    }
    if (const auto outcome = recover_from(runner, turn, error)) return *outcome;
    throw;
  }

  if (preview) kRunnerLog.info("{}", training_log_line(*preview, turn.career_state));
  return StepOutcome::Done;
}

}  // namespace velmor::career
