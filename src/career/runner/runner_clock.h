// The time as a career sees it: the clock's readings in the forms that its records use, and a sleep
// that the user can cut short.
#pragma once

#include <string>

#include "core/time/date_time.h"

namespace velmor {
class Clock;
}

namespace velmor::career {

class RunState;

class RunnerClock {
 public:
  RunnerClock(Clock& clock, RunState& run_state) : clock_(clock), run_state_(run_state) {}

  double now() const;
  // For measuring how long something took.
  double monotonic() const;

  DateTime local_time() const;
  std::string time_text() const;      // "09:05:03"
  std::string datetime_text() const;  // "2025-03-02 09:05:03"
  std::string stamp_text() const;     // "20250302-090503"
  std::string iso_text() const;       // "2025-03-02T09:05:03"

  // Ends early on a stop or pause request.
  void sleep(double seconds) const;

  Clock& source() const { return clock_; }

 private:
  Clock& clock_;
  RunState& run_state_;
};

}  // namespace velmor::career
