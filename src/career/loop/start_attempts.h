// The bookkeeping of the tries that it takes to start one career of a run.
#pragma once

#include "career/loop/career_loop.h"

namespace velmor::career {

inline constexpr i64 kMaxStartFailures = 3;
inline constexpr double kStartRetryPause = 15;
// For what should pass by itself, and so counts as no failure.
inline constexpr i64 kPatientRetryMinutes = 5;

enum class StartOutcome { Started, Retry, GiveUp };

struct StartAttemptState {
  i64 failures = 0;
  i64 busy_retries = 0;
  // Each of these remedies is tried once.
  bool veteran_clean_tried = false;
  bool pair_retry_used = false;
  bool signin_retried = false;
};

// Gives up when a stop ends the wait.
inline StartOutcome retry_after(CareerLoop& loop, double seconds) {
  return loop.sleep_between_careers(seconds) ? StartOutcome::Retry : StartOutcome::GiveUp;
}

// After a failure that counts. The load mends a session that is out of step with the account.
inline StartOutcome reload_and_retry(CareerLoop& loop) {
  attempt([&] { loop.context.api.load(); });
  return retry_after(loop, kStartRetryPause);
}

// Logs the line, and leaves the reason for the dashboard and the final report.
inline StartOutcome loop_stop_note(CareerLoop& loop, std::string_view line,
                                   std::string_view reason) {
  console_line(line);
  loop.system.launcher.runner_set_end(reason);
  return StartOutcome::GiveUp;
}

}  // namespace velmor::career
