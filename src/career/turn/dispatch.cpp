/*
 * Sends a decision to the code that carries it out and turns the result into a step outcome. The
 * handlers replace `turn.career_state` with what the game returns, or reload the career when that
 * can't be relied on. Reloaded tells the caller that the state was read anew or recovered, Done
 * that the action ran through. An idle decision gets one reload per turn before it stops the
 * career.
 */
#include "career/turn/dispatch.h"

#include "career/events/event_settling.h"
#include "career/finish/turn_finish.h"
#include "career/history/race_reasons.h"
#include "career/history/turn_history.h"
#include "career/racing/race_steps.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/team_race/team_race_run.h"
#include "career/turn/command_action.h"
#include "career/turn/scenario_actions.h"
#include "career/turn/step_recovery.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// A turn with nothing to do earns one fresh look at the career.
StepOutcome idle_action(CareerRunner& runner, TurnContext& turn) {
  // A reference into the career's memory, so the retry is remembered across steps. The first idle
  // decision on turn 14 stores 14 and reloads, a second one on turn 14 stops, and turn 15 has a
  // retry of its own.
  std::optional<i64>& retried_turn = runner.career.dispatch.idle_retry_turn;
  // Turn 0 gets no retry, since it stands for a turn number that could not be read.
  if (turn.turn == 0 || retried_turn == turn.turn) {
    runner.run_state.set("last_action", turn.reason_text);
    return StepOutcome::Stop;
  }
  retried_turn = turn.turn;
  kRunnerLog.warn("No action decided on turn {} - re-reading the career once before giving up.",
                  turn.turn);
  return reload_step(runner, turn);
}

StepOutcome reload_action(CareerRunner& runner, TurnContext& turn, const StrategyStep& decision) {
  turn_detail_event(runner, "reload", decision.args["current_turn"],
                    decision.reason.empty() ? "state reload" : decision.reason);
  return reload_step(runner, turn);
}

// A passing failure leads to a reload, and any other goes up and ends the career.
StepOutcome event_action(CareerRunner& runner, TurnContext& turn, const DynValue& request) {
  try {
    turn.career_state = check_event_flow(runner, request, turn.career_state);
    return StepOutcome::Done;
  } catch (const Error& error) {
    if (!is_passing_failure(error)) throw;
    // A request without an event id only probes for a pending event, so its failure is ordinary
    // and is logged at debug level.
    if (request["event_id"].truthy()) {
      kRunnerLog.warn("event handling failed ({}), reloading career state", error.what());
    } else {
      kRunnerLog.debug("settle probe reported no pending event ({})", error.what());
    }
  }
  return reload_step(runner, turn);
}

StepOutcome race_action(CareerRunner& runner, TurnContext& turn, const StrategyStep& decision) {
  // Must come before race_recover, which takes the state out of `turn`.
  race_streak_warning(runner.career, turn.career_state, decision);
  // A race that is a step of the scenario has its events settled here. After any other race they
  // are left in the state, and the next career_step finds them.
  const auto events = decision.scenario_step ? PendingEvents::Settle : PendingEvents::Leave;
  // From here until the result is stored, `turn.career_state` is moved from and must not be read.
  RaceStepResult result = race_recover(runner, std::move(turn.career_state), decision.args, events);
  turn.career_state = std::move(result.state);
  return result.reloaded ? StepOutcome::Reloaded : StepOutcome::Done;
}

StepOutcome race_progress_action(CareerRunner& runner, TurnContext& turn, const DynValue& command) {
  // Noted before the race is run, so the turn counts as raced even if the run then throws.
  raced_turn_note(runner.career.races.state, command["current_turn"]);
  turn.career_state = race_progress_run(runner, command, turn.career_state);
  return StepOutcome::Done;
}

StepOutcome team_race_action(CareerRunner& runner, TurnContext& turn, const DynValue& command) {
  turn.career_state = team_race_run(runner, std::move(turn.career_state), command);
  return StepOutcome::Done;
}

}  // namespace

StepOutcome career_dispatch(CareerRunner& runner, TurnContext& turn, const StrategyStep& decision) {
  using enum StepAction;
  // Recorded before the action, while `turn` still holds the state that the decision was based on.
  // Idle, Reload and Event decisions are left out of the history.
  if (!is_one_of(decision.action, Idle, Reload, Event)) turn_history_record(runner, turn, decision);

  switch (decision.action) {
    case Command: return command_action(runner, turn, decision.args);
    case Event: return event_action(runner, turn, decision.args);
    case Race: return race_action(runner, turn, decision);
    case RaceProgress: return race_progress_action(runner, turn, decision.args);
    case TeamRace: return team_race_action(runner, turn, decision.args);
    // Both go to one handler, which tells them apart by the decision's action.
    case Lessons:
    case LivePerform: return grand_live_action(runner, turn, decision);
    case ScenarioCall: return scenario_call_action(runner, turn, decision.args);
    case Reload: return reload_action(runner, turn, decision);
    case Finish: return turn_finish(runner, turn, decision);
    // Idle leaves the switch for the call below, which would also take a value that no case names.
    case Idle: break;
  }
  return idle_action(runner, turn);
}

}  // namespace velmor::career
