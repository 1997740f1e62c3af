// When the current run of careers began and ended. Safe to use from any thread.
#pragma once

#include <optional>

#include "core/sync/guarded.h"

namespace velmor {
class Clock;
}

namespace velmor::control {

struct SessionTimes {
  std::optional<double> started_at;
  std::optional<double> ended_at;
};

class SessionClock {
 public:
  explicit SessionClock(const Clock& clock) : clock_(clock) {}

  void start();
  // The first stamp after a start stays.
  void session_end_stamp();
  void reset() { times_.store({}); }

  SessionTimes times() const { return times_.copy(); }
  // Seconds from the start to the end, or to now; 0 before any start.
  double session_elapsed() const;

 private:
  const Clock& clock_;
  Guarded<SessionTimes> times_;
};

}  // namespace velmor::control
