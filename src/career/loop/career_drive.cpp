#include "career/loop/career_drive.h"

#include <algorithm>
#include <cmath>

#include "career/finish/career_wrapup.h"
#include "career/purchases/skill_purchase.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "career/start/career_setup.h"
#include "career/turn/career_step.h"
#include "career/turn/step_recovery.h"
#include "core/value/value.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

// The pause after a step is lognormal with a mean of half a second.
constexpr double kPauseMu = -0.7243971805599453;
constexpr double kPauseSigma = 0.25;
constexpr double kShortestPause = 0.1;
constexpr double kLongestPause = 1.5;

constexpr size_t kQuotedErrorLength = 30;

// By the ratio method of Kinderman and Monahan.
double standard_normal(PyRandom& rng) {
  constexpr double kRatioBound = 1.7155277699214135;
  while (true) {
    const double u1 = rng.random();
    const double u2 = 1.0 - rng.random();
    const double z = kRatioBound * (u1 - 0.5) / u2;
    if (z * z / 4.0 <= -std::log(u2)) return z;
  }
}

void pause_after_step(CareerRunner& runner) {
  const double seconds = std::exp(kPauseMu + standard_normal(runner.rng) * kPauseSigma);
  runner.clock.sleep(std::clamp(seconds, kShortestPause, kLongestPause));
}

DynValue first_state(CareerRunner& runner, DynValue start_reply) {
  if (start_reply.get("data").get("chara_info").truthy()) return start_reply;
  kRunnerLog.info("start response carried no career state - loading it from the server");
  return career_state_load(runner);
}

void career_steps(CareerRunner& runner, DynValue state, i64 max_steps) {
  StepMemory memory;
  for (i64 step = 0; step < max_steps; ++step) {
    TurnContext turn{.career_state = std::move(state)};
    const StepOutcome outcome = career_step(runner, turn, memory);
    if (outcome == StepOutcome::Stop) return;
    state = std::move(turn.career_state);
    if (outcome == StepOutcome::Reloaded) continue;

    if (turn.action != StepAction::Finish)
      state = skill_purchase_buy(runner, std::move(state), false);
    runner.run_state.increase("steps", 1);
    runner.run_state.set("last_action", turn.action ? action_name(*turn.action) : "");
    pause_after_step(runner);
  }
}

void end_in_error(CareerRunner& runner, std::string_view kind, std::string_view message,
                  std::string_view traceback = {}) {
  turn_detail_log(runner, "error", runner_current_turn(runner), message);
  runner.run_state.set("last_error", message);
  if (runner.career.log) runner.career.log->capture_error(kind, message, traceback);
}

void runner_stop_with_code(CareerRunner& runner, std::string_view message, i64 code) {
  kRunnerLog.error("RUNNER STOPPED: {}", message);
  end_in_error(runner, "ApiError", message);
  runner.run_state.set("last_error_code", code);
}

void end_by_user(CareerRunner& runner) {
  constexpr std::string_view kDetail = "API call aborted safely due to Safe Exit.";
  kRunnerLog.info("RUNNER STOPPED: {}", kDetail);
  turn_detail_log(runner, "stop", runner_current_turn(runner), kDetail);
  runner.run_state.set("last_error", "Stopped by user");
}

void end_in_crash(CareerRunner& runner, const Error& error) {
  const std::string traceback =
      fmt::format("Traceback (most recent call last):\n  (career loop)\n{}\n", error.display());
  kRunnerLog.error("RUNNER CRASH: {}\n{}", error.message(), traceback);
  attempt([&] {
    runner.files.crash_trace_write(
        fmt::format("--- CRASH AT {} ---\n{}\n\n", runner.clock.datetime_text(), traceback));
  });
  end_in_error(runner, error.kind(), error.message(), traceback);
}

void career_error_report(CareerRunner& runner, const Error& error) {
  if (dynamic_cast<const CareerBlocked*>(&error)) {
    kRunnerLog.error("RUNNER STOPPED: {}", error.message());
    end_in_error(runner, error.kind(), error.message());
  } else if (is_user_stop(error)) {
    end_by_user(runner);
  } else if (is_session_expired(error)) {
    runner_stop_with_code(
        runner,
        fmt::format("Session Expired. Please restart Velmor... If error persists, Try Delete "
                    "Career. ({})",
                    py_str_prefix(error.message(), kQuotedErrorLength)),
        game::game_error_code(error).value_or(result_code::kSessionExpired));
  } else if (career_error_has_code(error, {result_code::kSessionInvalidated})) {
    runner_stop_with_code(
        runner,
        "Session Verification Error (217): the game session was invalidated. Usually the account "
        "was opened elsewhere (another device, the real client, or a second bot instance) or the "
        "server ended the session. Make sure it isn't logged in anywhere else, then restart "
        "Velmor.",
        result_code::kSessionInvalidated);
  } else if (career_error_has_code(error, {result_code::kGameUpdated})) {
    runner_stop_with_code(runner,
                          "Game Updated (Error 214). Please open the game manually to download "
                          "data, then restart the bot.",
                          result_code::kGameUpdated);
  } else {
    end_in_crash(runner, error);
  }
}

void career_play(CareerRunner& runner, DynValue start_reply, i64 max_steps) {
  try {
    DynValue state = first_state(runner, std::move(start_reply));
    career_take_up(runner, state);
    career_steps(runner, std::move(state), max_steps);
  } catch (const Error& error) {
    career_error_report(runner, error);
  }
}

}  // namespace

void career_drive(CareerRunner& runner, DynValue start_reply, i64 max_steps) {
  try {
    career_play(runner, std::move(start_reply), max_steps);
    career_wrapup(runner);
  } catch (const std::exception& bug) {
    Logger("panic").error("{} (caught: the fallback takes over)", std::string_view(bug.what()));
    kRunnerLog.error(
        "The career runner stopped on an internal error (see the velmor.panic line above); the "
        "career is left as it is on the server.");
    runner.run_state.update({{"running", false}, {"last_error", "internal error - see the log"}});
  }
}

}  // namespace velmor::career
