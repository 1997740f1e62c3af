#include "core/time/clock.h"

#include <algorithm>
#include <chrono>

namespace velmor {
namespace {

using Seconds = std::chrono::duration<double>;

// So that a stored 0 always reads as "long ago".
constexpr double kMonotonicStart = 1'000'000;
constexpr double kLongestWait = 1'000'000;

template <class StdClock>
double reading_of() {
  return Seconds(StdClock::now().time_since_epoch()).count();
}

}  // namespace

void Clock::sleep(double seconds) { wait(StopSignal(), seconds); }

bool Clock::wait(const StopSignal& signal, double seconds) {
  std::unique_lock lock(signal.mutex_);
  return wait_until(signal.changed_, lock, seconds, [&] { return signal.raised_; });
}

SystemClock::SystemClock(double rate)
    : rate_(rate), started_(reading_of<std::chrono::steady_clock>()) {}

double SystemClock::now() const {
  const double gained = (reading_of<std::chrono::steady_clock>() - started_) * (rate_ - 1);
  return reading_of<std::chrono::system_clock>() + gained;
}

double SystemClock::monotonic() const {
  return kMonotonicStart + (reading_of<std::chrono::steady_clock>() - started_) * rate_;
}

bool SystemClock::wait_until(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                             double seconds, const std::function<bool()>& done) {
  if (!(seconds > 0)) return done();
  const Seconds real(std::min(seconds, kLongestWait) / rate_);
  return changed.wait_for(lock, std::chrono::ceil<std::chrono::nanoseconds>(real), done);
}

}  // namespace velmor
