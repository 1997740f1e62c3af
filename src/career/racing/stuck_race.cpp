/*
 * Deals with a race that is still in the same place after it was resumed, in two stages.
 * race_resume_escalate asks for the race reward where the scenario has one after the race end,
 * waits, and loads the career state afresh. race_stuck_report gives up: it tries to save the
 * race's data to a file and builds a CareerBlocked, which it returns instead of throwing. Neither
 * counts the attempts itself; the count comes in with the StuckRace.
 */
#include "career/racing/stuck_race.h"

#include "career/racing/race_target.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "game/api/career_api.h"
#include "game/client/api_trace.h"

namespace velmor::career {
namespace {

constexpr double kSettleSeconds = 2.0;

// Errors are logged and go no further, so the reload in race_resume_escalate follows whether or
// not the reward was granted. One that was already collected is an ordinary outcome here and logs
// at debug level.
void try_reward(CareerRunner& runner, i64 turn) {
  try {
    runner.api.race_reward(turn);
    turn_detail_log(runner, "race_reward_reconciled", turn, "stuck-race escalation");
  } catch (const Error& error) {
    if (is_already_done(error)) {
      kRunnerLog.debug("escalation race_reward already done: {}", error.what());
    } else {
      kRunnerLog.warn("escalation race_reward refused: {}", error.what());
    }
  }
}

// The file is meant to be handed to others, so the account's ids are masked.
Path save_evidence(CareerRunner& runner, const DynValue& command, const StuckRace& race) {
  const DynValue& chara_info = command["chara_info"];
  const DynValue evidence = DynObject{{"written_at", runner.clock.datetime_text()},
                                      {"turn", race.turn},
                                      {"playing_state", race.playing_state},
                                      {"scenario_id", py_int_or_zero(chara_info["scenario_id"])},
                                      {"attempts", race.attempts},
                                      {"race_start_info", command["race_start_info"]},
                                      {"chara_info", chara_info}};
  // The turn and the time stamp in the name tell the files of different races apart. Masking is
  // applied to the whole document before it becomes text.
  return runner.files.diagnostic_file_write(
      fmt::format("race_stuck_t{}_{}.json", race.turn, runner.clock.stamp_text()),
      json_dumps_indent(game::redact_secrets(evidence), 1, false));
}

}  // namespace

DynValue race_resume_escalate(CareerRunner& runner, const DynValue& state, const StuckRace& race) {
  turn_detail_log(runner, "race_stuck_escalate", race.turn,
                  fmt::format("resume attempt {} on the same race state (playing_state {}) - "
                              "reconciling instead of repeating",
                              race.attempts, race.playing_state));
  kRunnerLog.warn(
      "race resume did not advance turn {} (playing_state {}, attempt {}) - trying race_reward + "
      "fresh reload",
      race.turn, race.playing_state, race.attempts);
  if (scenario_name_of(runner.api.scenario_id()).reward_after_race_end) {
    try_reward(runner, race.turn);
  }
  runner.clock.sleep(kSettleSeconds);
  // Checked after the wait, since a stop may come during it; the reload is then skipped.
  if (runner.run_state.stop_requested()) return state;
  return career_state_load(runner, PendingEvents::Leave);
}

CareerBlocked race_stuck_report(CareerRunner& runner, const DynValue& command,
                                const StuckRace& race) {
  // The count includes the present visit, hence the minus one: attempts 4 is reported as 3.
  std::string message = fmt::format(
      "Race progress stuck at turn {} (playing_state {}): race_end/race_out, a reward reconcile "
      "and fresh reloads all left the race in place ({} attempts). This usually means the game's "
      "own race record and the run fell out of step - sometimes a game update landed mid-race, "
      "sometimes an entry the server half-registered (a 205 on race_entry) cannot be reconciled "
      "from this side. Resuming lands on the same wall.",
      race.turn, race.playing_state, race.attempts - 1);
  // A failed save costs the message its file name but must not hide the error about the race
  // itself.
  try {
    message += fmt::format(" State saved to {}.", save_evidence(runner, command, race).string());
  } catch (const Error& error) {
    kRunnerLog.warn("could not save race-stuck evidence: {}", error.what());
  }
  kRunnerLog.error("{}", message);
  return CareerBlocked(std::move(message));
}

}  // namespace velmor::career
