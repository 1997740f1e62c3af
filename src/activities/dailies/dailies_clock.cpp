#include "activities/dailies/dailies_clock.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/time/date_time.h"

namespace velmor::activities {
namespace {

// One pause in fourteen is a long look away, one in eight a short hesitation; the rest are
// log-normal around 2.3 times the scale.
constexpr double kLongPauseShare = 0.07;
constexpr double kHesitationShare = 0.2;
constexpr double kLogMedian = 0.8329091229351039;  // ln 2.3
constexpr double kLogSpread = 0.35;
constexpr double kLeast = 1.2;
constexpr double kMost = 7.0;
constexpr double kNormalMagic = 1.7155277699214135;  // 4 exp(-1/2) / sqrt(2)
constexpr double kLongestSleep = 0.5;

// The Kinderman-Monahan normal deviate, draw for draw as the script language makes it.
double normal_draw(PyRandom& random) {
  while (true) {
    const double u1 = random.random();
    const double u2 = 1.0 - random.random();
    const double z = kNormalMagic * (u1 - 0.5) / u2;
    if (z * z / 4.0 <= -std::log(u2)) return z;
  }
}

}  // namespace

double PacedClock::now() { return parts_.clock.now(); }

std::string PacedClock::today() {
  return attempt([&] { return game_day_of(now()); }).value_or("");
}

double PacedClock::pause_multiplier() {
  PyRandom& random = parts_.random;
  const double r = random.random();
  if (r < kLongPauseShare) return 5.0 + 6.0 * random.random();
  if (r < kHesitationShare) return kLeast + (1.8 - kLeast) * random.random();
  const double m = std::exp(kLogMedian + kLogSpread * normal_draw(random));
  if (m < kLeast) return kLeast;
  return m < kMost ? m : kMost;
}

bool PacedClock::human_wait() {
  const double last =
      parts_.last_request ? parts_.last_request->with([](double t) { return t; }) : 0;
  const double start = std::isfinite(last) ? std::max(last, 0.0) : now();
  const DailiesPause pause = parts_.pause ? parts_.pause() : DailiesPause{};
  double wait = std::max(pause.floor, 0.0);
  if (pause.scale > 0 && !pause.off) wait = std::max(wait, pause.scale * pause_multiplier());
  const double target = start + wait;
  while (!parts_.stop->load()) {
    const double left = target - now();
    if (left <= 0) return false;
    parts_.clock.sleep(std::min(left, kLongestSleep));
  }
  return true;
}

}  // namespace velmor::activities
