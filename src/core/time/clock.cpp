/*
 * Scales the machine's clocks by a rate and bounds waits in the scaled time. A sleep is a wait on
 * a fresh signal, and a wait locks the signal's mutex and ends in wait_until. With an anchor,
 * now() depends on the date clock alone; without one, it adds what the steady clock has gained
 * since construction.
 */
#include "core/time/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/text/numbers.h"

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

std::optional<ClockAnchor> clock_anchor_parse(std::string_view text) {
  const auto space = text.find(' ');
  if (space == text.npos) return std::nullopt;
  const auto real = try_parse_float(text.substr(0, space));
  const auto game = try_parse_float(text.substr(space + 1));
  if (!real || !game || !std::isfinite(*real) || !std::isfinite(*game)) return std::nullopt;
  return ClockAnchor{.real = *real, .game = *game};
}

SystemClock::SystemClock(double rate, std::optional<ClockAnchor> anchor)
    : rate_(rate), started_(reading_of<std::chrono::steady_clock>()), anchor_(anchor) {}

double SystemClock::now() const {
  if (anchor_)
    return anchor_->game + (reading_of<std::chrono::system_clock>() - anchor_->real) * rate_;
  // At rate 3, ten real seconds gain 20, so now() has moved on by 30.
  const double gained = (reading_of<std::chrono::steady_clock>() - started_) * (rate_ - 1);
  return reading_of<std::chrono::system_clock>() + gained;
}

double SystemClock::monotonic() const {
  return kMonotonicStart + (reading_of<std::chrono::steady_clock>() - started_) * rate_;
}

bool SystemClock::wait_until(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                             double seconds, const std::function<bool()>& done) {
  // Written as a negation so that NaN returns at once too.
  if (!(seconds > 0)) return done();
  // The cap applies to scaled seconds, before the division; at rate 1 it is 10^15 nanoseconds,
  // which fits 64 bits.
  const Seconds real(std::min(seconds, kLongestWait) / rate_);
  return changed.wait_for(lock, std::chrono::ceil<std::chrono::nanoseconds>(real), done);
}

}  // namespace velmor
