/*
 * Keeps the start and end as one guarded pair, so a new start sets its time and clears the old end
 * in a single step.
 */
#include "control/session/session_clock.h"

#include "core/time/clock.h"

namespace velmor::control {

void SessionClock::start() { times_.store({.started_at = clock_.now(), .ended_at = {}}); }

void SessionClock::session_end_stamp() {
  const auto times = times_.lock();
  if (times->started_at && !times->ended_at) times->ended_at = clock_.now();
}

double SessionClock::session_elapsed() const {
  // Works on one copy, so both times belong to the same session.
  const auto [started_at, ended_at] = times();
  return started_at ? ended_at.value_or(clock_.now()) - *started_at : 0.0;
}

}  // namespace velmor::control
