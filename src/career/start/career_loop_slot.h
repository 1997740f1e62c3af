// Which of the two career threads are at work, and the flag that stops the loop. Safe to use from
// any thread.
#pragma once

#include <condition_variable>

#include "core/sync/guarded.h"

namespace velmor {
class Clock;
}

namespace velmor::career {

class CareerLoopSlot {
 public:
  bool loop_active() const { return flags_.lock()->loop_active; }
  // Until the runner's thread is done with the runner, which is a moment after "running" falls.
  bool runner_active() const { return flags_.lock()->runner_active; }
  bool stop_raised() const { return flags_.lock()->stop; }

  // Each answers what the flag was before.
  bool set_loop_active(bool on) { return exchange(&Flags::loop_active, on); }
  bool set_runner_active(bool on) { return exchange(&Flags::runner_active, on); }
  bool set_stop(bool on) { return exchange(&Flags::stop, on); }

  // These two answer false as soon as the stop flag is raised.
  bool sleep(Clock& clock, double seconds);
  bool wait_for_runner();
  // Whether both threads came to their end in that time.
  bool wait_until_idle(Clock& clock, double seconds);

 private:
  struct Flags {
    bool loop_active = false;
    bool runner_active = false;
    bool stop = false;
  };

  bool exchange(bool Flags::*flag, bool value);

  Guarded<Flags> flags_;
  std::condition_variable changed_;
};

}  // namespace velmor::career
