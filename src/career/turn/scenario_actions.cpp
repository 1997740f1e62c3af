/*
 * Carries out the actions that belong to particular scenarios: named scenario calls, and the
 * lessons and lives of Grand Live. Both kinds answer a recoverable failure with a reload, so that
 * the strategy decides again, and stop the career when failures on the same turn reach a limit.
 * The failure counts and the refused calls live in the career's dispatch memory, because each
 * retry is a new step.
 */
#include "career/turn/scenario_actions.h"

#include "career/grand_live/grand_live_steps.h"
#include "career/racing/goddess_retry.h"
#include "career/racing/race_replay.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/turn/step_recovery.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

using GameFailure = game::GameApiError::Type;

// The career stops when the failure count reaches this number, so the last failure is not followed
// by another reload.
constexpr i64 kScenarioCallTries = 4;
constexpr i64 kGrandLiveTries = 5;

// An error that did not come from the game's API has no such type and gives false.
bool failed_as(const Error& error, GameFailure type) {
  const auto* game_error = dynamic_cast<const game::GameApiError*>(&error);
  return game_error && game_error->type() == type;
}

// Wider than is_passing_failure alone: here a wrong state and two general error types are also
// worth a reload.
bool is_passing_scenario_failure(const Error& error) {
  return is_passing_failure(error) || is_session_expired(error) ||
         career_error_has_code(error, {result_code::kWrongState}) ||
         failed_as(error, GameFailure::ValueError) || failed_as(error, GameFailure::RuntimeError);
}

// A wrong state is in this list and in the one above, so such a call is both retried and
// remembered as refused.
bool is_refusal(const Error& error) {
  return career_error_has_code(error, {result_code::kWrongState, result_code::kRefused}) ||
         failed_as(error, GameFailure::AuthError);
}

// Looks at the reward first and then at the latest entry of the race history.
std::optional<i64> venus_race_rank(const DynValue& reply) {
  const DynValue& venus = reply["data"]["venus_data_set"];
  const DynValue& history = venus["venus_race_history_array"];
  for (const DynValue* result : {&venus["race_reward_info"], &history[history.size() - 1]}) {
    // An empty optional is not greater than 0, so a missing rank and a rank of 0 both move on to
    // the next place.
    if (const auto rank = (*result)["result_rank"].as_int(); rank > 0) return rank;
  }
  return std::nullopt;
}

StepOutcome retry_scenario_call(CareerRunner& runner, TurnContext& turn, const RefusedCall& call,
                                const Error& error) {
  DispatchMemory& memory = runner.career.dispatch;
  // Remembered at the first refusal, well before the limit, and only once for the same call.
  if (is_refusal(error)) push_unique(memory.refused_scenario_calls, call);

  if (memory.scenario_call_failures.note(call) >= kScenarioCallTries) {
    runner.run_state.update({{"last_action", fmt::format("{} stuck at turn {} ({})", call.name,
                                                         call.turn, error.what())},
                             {"last_error", error.message()}});
    return StepOutcome::Stop;
  }
  kRunnerLog.warn("{} failed on turn {} ({}) - reloading the career", call.name, call.turn,
                  error.what());
  return reload_step(runner, turn);
}

StepOutcome retry_grand_live(CareerRunner& runner, TurnContext& turn, const StrategyStep& decision,
                             const Error& error) {
  // Lessons and lives on one turn share this count, since the key is the turn alone. A decision
  // without a turn counts under 0.
  const DynValue failed_turn = py_dict_get(decision.args, "current_turn", 0);
  if (runner.career.dispatch.grand_live_failures.note(failed_turn) >= kGrandLiveTries) {
    runner.run_state.set(
        "last_action", fmt::format("grand live stuck at turn {} ({})", failed_turn, error.what()));
    return StepOutcome::Stop;
  }
  kRunnerLog.warn("grand live {} failed ({}), reloading career state", action_name(decision.action),
                  error.what());
  return reload_step(runner, turn);
}

}  // namespace

StepOutcome scenario_call_action(CareerRunner& runner, TurnContext& turn, const DynValue& call) {
  const std::string& name = call["action"].text();
  const DynObject& arguments = call["args"].members();
  DynValue reply;
  // Covers the call alone. A failure while the reply is handled further down goes to the caller
  // without being counted.
  try {
    reply = runner.api.scenario_call(name, arguments);
  } catch (const Error& error) {
    if (!is_passing_scenario_failure(error) && !is_refusal(error)) throw;
    // The key is the turn and the name without the arguments, so the same action with other
    // arguments adds to the same count.
    return retry_scenario_call(runner, turn, {.turn = turn.turn, .name = name}, error);
  }

  if (name == "venus_race_start") {
    // Counts as short unless the call says otherwise.
    const i64 is_short = arguments["is_short"].as_int().value_or(1);
    reply = goddess_retry(runner, turn.career_state, turn.turn, is_short, std::move(reply));
  } else if (name == "venus_race_end") {
    // Read before the reply is moved into the settling below.
    const auto rank = venus_race_rank(reply);
    kRunnerLog.info("Goddess race on turn {}: rank {}", turn.turn,
                    rank ? *rank : race_start_read(reply));
  }
  turn.career_state = command_reply_settle(runner, turn.career_state, std::move(reply));
  return StepOutcome::Reloaded;
}

StepOutcome grand_live_action(CareerRunner& runner, TurnContext& turn,
                              const StrategyStep& decision) {
  try {
    if (decision.action == StepAction::Lessons) {
      grand_live_lessons_step(runner, turn.career_state);
      // The lessons leave no new state in `turn`, so it is read from the game. A live returns its
      // state directly and needs no reload.
      return reload_step(runner, turn);
    }
    turn.career_state = grand_live_perform_live(runner, turn.career_state);
    return StepOutcome::Done;
  } catch (const Error& error) {
    // Unlike a scenario call, a refusal outside this list is thrown on, and none is remembered.
    if (!is_passing_scenario_failure(error)) throw;
    return retry_grand_live(runner, turn, decision, error);
  }
}

}  // namespace velmor::career
