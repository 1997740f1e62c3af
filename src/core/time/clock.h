// The one source of time: every wait and every reading of the time goes through a Clock, so that
// tests can drive it by hand and a practice run can speed it up. Times are seconds.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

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

// Where a sped-up time stands against the machine's: at the machine's time `real`, it read `game`.
// A run that keeps its anchor goes on where the last one stopped, and two programs that share it
// agree on the time.
struct ClockAnchor {
  double real = 0;
  double game = 0;
};
// Two numbers, "<real> <game>"; nothing for any other text.
std::optional<ClockAnchor> clock_anchor_parse(std::string_view text);

// The machine's time, running `rate` times as fast: from the moment this is made, or from its
// anchor.
class SystemClock final : public Clock {
 public:
  explicit SystemClock(double rate = 1.0, std::optional<ClockAnchor> anchor = std::nullopt);

  double now() const override;
  double monotonic() const override;
  bool wait_until(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                  double seconds, const std::function<bool()>& done) override;

  double rate() const { return rate_; }

 private:
  double rate_;
  double started_;
  std::optional<ClockAnchor> anchor_;
};

}  // namespace velmor
