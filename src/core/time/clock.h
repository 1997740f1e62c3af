// The one source of time: every wait and every reading of the time goes through a Clock, so that
// tests can drive it by hand and a practice run can speed it up. Times are seconds.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "core/sync/stop_signal.h"

namespace velmor {

class Clock {
 public:
  virtual ~Clock() = default;

  // Since 1970-01-01 UTC.
  virtual double now() const = 0;
  // Never decreases; starts near 1,000,000.
  virtual double monotonic() const = 0;

  // Waits on `changed`, with `lock` held, until `done` holds or the time is up; answers `done`.
  virtual bool wait_until(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                          double seconds, const std::function<bool()>& done) = 0;

  void sleep(double seconds);
  // Sleeps unless or until the signal is raised; answers whether it is.
  bool wait(const StopSignal& signal, double seconds);
};

// The machine's time, running `rate` times as fast from the moment this is made.
class SystemClock final : public Clock {
 public:
  explicit SystemClock(double rate = 1.0);

  double now() const override;
  double monotonic() const override;
  bool wait_until(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                  double seconds, const std::function<bool()>& done) override;

  double rate() const { return rate_; }

 private:
  double rate_;
  double started_;
};

}  // namespace velmor
