/*
 * Keeps three flags under one lock and wakes the waiters at each write; every wait checks its own
 * condition again, so a wake meant for another does no harm.
 */
#include "career/start/career_loop_slot.h"

#include <utility>

#include "core/time/clock.h"

namespace velmor::career {

bool CareerLoopSlot::sleep(Clock& clock, double seconds) {
  auto flags = flags_.lock();
  if (seconds <= 0) return !flags->stop;
  return !clock.wait_until(changed_, flags.held(), seconds, [&] { return flags->stop; });
}

bool CareerLoopSlot::wait_for_runner() {
  auto flags = flags_.lock();
  changed_.wait(flags.held(), [&] { return flags->stop || !flags->runner_active; });
  return !flags->stop;
}

bool CareerLoopSlot::wait_until_idle(Clock& clock, double seconds) {
  auto flags = flags_.lock();
  return clock.wait_until(changed_, flags.held(), seconds,
                          [&] { return !flags->loop_active && !flags->runner_active; });
}

bool CareerLoopSlot::exchange(bool Flags::*flag, bool value) {
  const auto flags = flags_.lock();
  // Waking before the write loses nothing: the lock is held until the return, so waiters see the
  // new value.
  changed_.notify_all();
  return std::exchange((*flags).*flag, value);
}

}  // namespace velmor::career
