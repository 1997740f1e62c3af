/*
 * Finds the pacing for a wanted career length by searching the estimate of pacer_engine backwards.
 * The search relies on that estimate growing with both the scale and the turn factor.
 */
#include "game/pacing/career_time_target.h"

#include <algorithm>
#include <cmath>

#include "game/pacing/career_estimate.h"

namespace velmor::game {
namespace {

constexpr int kHalvingSteps = 22;
// Keeps the cap on the turn factor finite for a range of 0 to 0.
constexpr double kShortestTurnDelayMax = 0.1;

// Where between `low` and `high` a growing function reaches the target, to two decimals.
template <class Minutes>
double bisect(double low, double high, double target, Minutes&& minutes_at) {
  for (int step = 0; step < kHalvingSteps; ++step) {
    const double middle = (low + high) * 0.5;
    (minutes_at(middle) < target ? low : high) = middle;
  }
  // After 22 halvings the range is about four million times narrower, so the rounding to 0.01
  // decides the precision; the result may land slightly to either side of the target.
  return std::round((low + high) * 0.5 * 100) / 100;
}

}  // namespace

CareerTimeFit career_time_fit(double target_minutes, const TurnDelay& turn_delay) {
  const auto at_scale = [&](double scale) { return career_minutes_at({scale, 1}, turn_delay); };
  if (at_scale(0) >= target_minutes) return {.scale = 0};
  if (at_scale(kLargestScale) >= target_minutes) {
    return {.scale = bisect(0, kLargestScale, target_minutes, at_scale)};
  }

  const auto at_factor = [&](double factor) {
    return career_minutes_at({kLargestScale, factor}, turn_delay);
  };
  const double cap = std::clamp(kLongestTurnDelay / std::max(turn_delay.max, kShortestTurnDelayMax),
                                1.0, kLargestTurnFactor);
  // With turn delays disabled the factor changes nothing, so a target beyond the largest scale
  // ends here with the cap.
  if (target_minutes >= at_factor(cap)) return {kLargestScale, cap};
  return {kLargestScale, bisect(1, cap, target_minutes, at_factor)};
}

double career_minutes_at(CareerTimeFit pacing, const TurnDelay& turn_delay) {
  const auto stretched = [&](double seconds) {
    // A factor below 1 counts as 1, and each end of the range is cut off separately at the longest
    // delay.
    return std::min(seconds * std::max(pacing.turn_factor, 1.0), kLongestTurnDelay);
  };
  return pacer_engine(pacing.scale, stretched(turn_delay.min), stretched(turn_delay.max),
                      turn_delay.disabled);
}

}  // namespace velmor::game
