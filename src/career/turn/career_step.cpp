/*
 * Takes the career through one pass: it answers pause and stop requests, tests whether the turn
 * has stalled, clears pending events and blocked states, applies the stop rules, buys skills, and
 * then decides and acts. The steps share `turn`, whose `career_state` several of them replace, so
 * the header is refreshed after each such change. `memory` outlives the pass and carries the count
 * of steps on the turn. A test that fails returns early, and nothing after it runs.
 */
#include "career/turn/career_step.h"

#include "career/events/event_settling.h"
#include "career/events/pending_events.h"
#include "career/evolution/evolution_status.h"
#include "career/purchases/skill_purchase.h"
#include "career/purchases/turn_record.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/stop_rules/stop_check.h"
#include "career/turn/blocked_state.h"
#include "career/turn/decide.h"
#include "career/turn/dispatch.h"
#include "career/turn/fan_checkpoints.h"
#include "career/turn/step_recovery.h"
#include "career/turn/turn_header.h"
#include "core/value/value.h"
#include "game/api/career_api.h"
#include "roster/skill_purchase/skill_buyer.h"

namespace velmor::career {
namespace {

// A career that needs more steps than this on one turn has stopped moving.
constexpr i64 kMaxStepsOnOneTurn = 6;
// While paused, a resume or a stop is noticed only after the current sleep of this length.
constexpr double kPausePollSeconds = 0.25;

// Answers whether there was a pause.
bool wait_while_paused(CareerRunner& runner) {
  RunState& run_state = runner.run_state;
  // A stop request ends the wait too, so a paused run can be stopped without being resumed first.
  const auto pause_holds = [&] {
    return run_state.pause_requested() && !run_state.stop_requested();
  };
  if (!pause_holds()) return false;

  run_state.update({{"paused", true}, {"paused_at", saturating_int(runner.clock.now())}});
  turn_detail_log(runner, "pause", runner_current_turn(runner), "run paused");
  while (pause_holds()) runner.clock.sleep(kPausePollSeconds);
  // Reached after a stop as well as after a resume, so a stopped run is not left marked as paused.
  run_state.update({{"paused", false}, {"paused_at", 0}});
  turn_detail_log(runner, "resume", runner_current_turn(runner), "run resumed");
  return true;
}

// Gives the outcome with which the step must end, or nothing when the step can go on.
std::optional<StepOutcome> honour_pause_and_stop(CareerRunner& runner, TurnContext& turn) {
  const bool was_paused = wait_while_paused(runner);
  // Tested after the wait, because a stop request is one of the two things that end it.
  if (runner.run_state.stop_requested()) return StepOutcome::Stop;

  // The user may have played on in the meantime.
  if (was_paused) {
    kRunnerLog.info("Resuming after pause - reloading career state.");
    return reload_step(runner, turn);
  }
  // A resume has already returned above, so on that pass the update is not asked about and is left
  // to a later one.
  if (runner.api.take_data_updated()) {
    kRunnerLog.warn(
        "Game data updated mid-career (214 adopted) - reloading the career state before the next "
        "decision.");
    return reload_step(runner, turn);
  }
  return std::nullopt;
}

// The first step on a turn sets the count to 0 and each later one adds 1. On turn 12 the seventh
// counted step brings it to 6 and is reported as stuck, so six steps can act.
bool count_step_and_test_stuck(i64 turn, StepMemory& memory) {
  // A turn number below 1 restarts the count each time, so it can't lead to a stuck career.
  if (turn < 1 || turn != memory.seen_turn) {
    memory.same_turn_steps = 0;
  } else if (!memory.hold) {
    // Skipped when the previous decision set `hold`, which career_decide takes from the strategy's
    // answer.
    ++memory.same_turn_steps;
  }
  memory.seen_turn = turn;
  return memory.same_turn_steps >= kMaxStepsOnOneTurn;
}

StepOutcome stop_as_stuck(CareerRunner& runner, i64 turn) {
  const std::string message = fmt::format("Stuck in a loop on turn {}, stopping.", turn);
  kRunnerLog.warn("{}", message);
  turn_detail_log(runner, "error", turn, message);
  runner.run_state.set("last_error", message);
  return StepOutcome::Stop;
}

bool stop_at_target_turn(CareerRunner& runner, i64 turn) {
  const i64 target = py_int_or_zero(runner.career.settings.get("stop_on_turn"));
  // A target of 0 or less means none. The test is not for equality, so a target of 30 still stops
  // a career that is first seen on turn 31.
  if (target <= 0 || turn < target) return false;

  turn_detail_log(runner, "stop_turn", turn,
                  fmt::format("Target turn {} reached, stopping.", target));
  runner.run_state.update(
      {{"target_turn_reached", true}, {"last_action", fmt::format("Stopped on turn {}", turn)}});
  return true;
}

// Without pending events nothing is touched. Otherwise the header and home are read again, because
// career_step took both from the state that is replaced here.
void settle_pending_events(CareerRunner& runner, TurnContext& turn, StepMemory& memory) {
  if (!unchecked_events_get(turn.career_state)) return;
  turn.career_state = pending_events_settle(runner, std::move(turn.career_state));
  turn_header_refresh(runner, turn, memory);
  turn_home_read(runner.run_state, turn);
}

// Answers whether the career can go on.
bool clear_blocked_state(CareerRunner& runner, TurnContext& turn, StepMemory& memory) {
  if (!blocked_state_test(turn.turn_info())) return true;
  // This can leave the state as it was, so the block is tested again below before the step goes
  // on.
  career_state_check(runner, turn.career_state);
  turn_header_refresh(runner, turn, memory);
  return !stop_if_still_blocked(runner, turn);
}

}  // namespace

StepOutcome career_step(CareerRunner& runner, TurnContext& turn, StepMemory& memory) {
  if (const auto outcome = honour_pause_and_stop(runner, turn)) return *outcome;
  // Set ahead of the header refresh, because the stuck test needs the number first.
  turn.turn = py_int_or_zero(turn.turn_info().get("turn"));
  if (count_step_and_test_stuck(turn.turn, memory)) return stop_as_stuck(runner, turn.turn);

  // Fans and evolution are published before the target turn is tested, so the status has them even
  // when the career stops there.
  turn_fan_status(runner, turn.turn_info());
  turn_evolution_status(runner, turn.turn_info());
  turn_header_refresh(runner, turn, memory);
  if (stop_at_target_turn(runner, turn.turn)) return StepOutcome::Stop;
  turn_home_read(runner.run_state, turn);
  runner.skill_buyer->turn_reset();

  // Events go first, so that the blocked test and the stop rules judge the state that the events
  // leave behind.
  settle_pending_events(runner, turn, memory);
  if (!clear_blocked_state(runner, turn, memory)) return StepOutcome::Stop;
  if (turn_stop_check(runner, turn)) return StepOutcome::Stop;

  // Skills are bought before the decision, so the strategy sees the state after the purchase.
  if (skill_purchase_before_decision(runner, turn.career_state)) {
    turn_header_refresh(runner, turn, memory);
  }
  turn_record_note_quietly(runner, turn.career_state);
  turn_commands_read(turn.career_state);

  const StrategyStep decision = career_decide(runner, turn, memory);
  // Kept in `turn` before dispatch, so it is set even when the action throws.
  turn.action = decision.action;
  return career_dispatch(runner, turn, decision);
}

}  // namespace velmor::career
