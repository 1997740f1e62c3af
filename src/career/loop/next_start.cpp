/*
 * Repeats one attempt to start a career until a career is open, the attempt is given up or a stop
 * is requested. An answer without success goes to career_resume and a thrown error to
 * start_failure_handle; both say whether to try again. One StartAttemptState lives through all the
 * tries of a start, so its counts and one-time flags carry over from each try to the next.
 */
#include "career/loop/next_start.h"

#include "career/loop/after_career.h"
#include "career/loop/refused_start.h"
#include "career/recovery/reauthenticate.h"
#include "career/runner/career_error.h"
#include "career/start/account_view.h"
#include "career/start/career_start.h"
#include "career/turn/step_recovery.h"

namespace velmor::career {
namespace {

constexpr i64 kMaxBusyAnswers = 3;

StartOutcome give_up(CareerLoop& loop, std::string_view reason) {
  return loop_stop_note(loop, fmt::format("[!] {} Stopping auto-restart loop.", reason), reason);
}

StartOutcome session_error_handle(CareerLoop& loop, StartAttemptState& attempts,
                                  const Error& error) {
  // The flag is set before the sign-in is tried, so a second session error during the same start
  // gives up, whether or not the first sign-in worked.
  if (!std::exchange(attempts.signin_retried, true) && reauthenticate(loop, error.message())) {
    return StartOutcome::Retry;
  }
  return give_up(loop, career_error_has_code(error, {result_code::kSessionInvalidated})
                           ? "Session Verification Error (217): the game session was invalidated "
                             "— usually the account was opened elsewhere or the server ended it. "
                             "Make sure it isn't logged in anywhere else, then relaunch."
                           : "Session Expired (201/391). Please log in again.");
}

StartOutcome start_failure_handle(CareerLoop& loop, StartAttemptState& attempts,
                                  const Error& error) {
  const std::string& text = error.message();
  // An error that arrives after a stop request is not reported as a failure; next_career_start
  // then names the manual stop as the reason.
  if (loop.stop_requested()) return StartOutcome::GiveUp;
  if (contains(text, "not in your game yet")) return give_up(loop, text);
  // busy_retries goes 0, 1, 2: the first two busy answers wait and try again, the third falls
  // through and counts as a failure.
  if (career_error_has_code(error, {result_code::kBusy}) &&
      attempts.busy_retries + 1 < kMaxBusyAnswers) {
    kConsoleLog.info(
        "The game was busy (208) starting the career - no strike, and the trainee is not set "
        "aside; trying again in ~{} min ({} of {}).",
        kPatientRetryMinutes, ++attempts.busy_retries, kMaxBusyAnswers);
    return retry_after(loop, kPatientRetryMinutes * 60);
  }

  // The strike is counted inside the log call, so the increment must survive any change to the
  // message. Session errors cost a strike too, though signin_retried is what limits them.
  kConsoleLog.info("Error connecting to server to start career ({}/3): {}", ++attempts.failures,
                   text);
  if (is_session_expired(error) ||
      career_error_has_code(error, {result_code::kSessionInvalidated})) {
    return session_error_handle(loop, attempts, error);
  }
  if (attempts.failures < kMaxStartFailures) return reload_and_retry(loop);
  return loop_stop_note(loop, "Error connecting to server 3 times. Stopping auto-restart loop.",
                        "Connection Error 3x: " + text);
}

StartOutcome start_once(CareerLoop& loop, StartAttemptState& attempts) {
  // The try also covers the lines after career_start, so an error there is treated as a failed
  // start although a career may be open by then. The next try can then meet that career and resume
  // it through career_resume.
  try {
    const DynValue answer = career_start(loop.context, loop.request);
    if (!answer["success"].truthy()) return career_resume(loop, attempts, answer);
    loop.career_reply = answer["result"];
    active_career_summary(loop.context, loop.career_reply);
    unrecorded_finish_settle(loop);
    return StartOutcome::Started;
  } catch (const Error& error) {
    return start_failure_handle(loop, attempts, error);
  }
}

}  // namespace

LoopStep next_career_start(CareerLoop& loop) {
  StartAttemptState attempts;
  StartOutcome outcome = StartOutcome::Retry;
  while (outcome == StartOutcome::Retry && !loop.stop_requested()) {
    outcome = start_once(loop, attempts);
  }
  // Tested before the stop flag: a career that did start is handed on even if a stop came in
  // meanwhile.
  if (outcome == StartOutcome::Started) return LoopStep::RunAgain;
  if (loop.stop_requested()) return loop.stop(kManualStop);
  return loop.stop("Could not start the next career: " +
                   py_str_or(loop.context.run_state.get("last_error"), "see the log"));
}

}  // namespace velmor::career
