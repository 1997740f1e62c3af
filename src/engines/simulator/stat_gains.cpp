/*
 * Turns raw stat gains into what a stat really receives, applies them to a snapshot, and draws a
 * partly random order of the stats.
 */
#include "engines/simulator/stat_gains.h"

#include <algorithm>
#include <numeric>

namespace velmor::engines {

i64 stat_gain_effective(i64 gain, i64 value, i64 cap) {
  if (gain <= 0) return gain;
  if (value >= kSoftStatCap) {
    gain = std::max<i64>(gain / 2, 1);
  } else if (value + gain > kSoftStatCap) {
    // At 1190 a gain of 30 has 20 in excess: 10 + 10 = 20, giving 1210.
    const i64 excess = value + gain - kSoftStatCap;
    gain = (kSoftStatCap - value) + std::max<i64>(excess / 2, 1);
  }
  // A stat already past its cap gains 0 rather than losing points.
  if (value + gain > cap) gain = std::max<i64>(cap - value, 0);
  return gain;
}

void apply_stat_gains(SimSnapshot& snapshot, const std::array<i64, kStatCount>& gains) {
  for (std::size_t i = 0; i < kStatCount; ++i) {
    i64& stat = snapshot.stats[i];
    stat += stat_gain_effective(gains[i], stat, snapshot.max_stats[i]);
  }
}

std::array<std::size_t, kStatCount> shuffle_stat_order(i64 n, SimRng& rng) {
  std::array<std::size_t, kStatCount> order{};
  std::iota(order.begin(), order.end(), std::size_t{0});
  const i64 swaps = std::clamp<i64>(n, 0, 4);
  for (i64 j = 0; j < swaps; ++j) {
    const auto at = static_cast<std::size_t>(j);
    // Picks from the places not yet fixed, so earlier picks stay put.
    const std::size_t d = sim_rng_below(rng, static_cast<u32>(kStatCount - at));
    std::swap(order[at], order[at + d]);
  }
  return order;
}

}  // namespace velmor::engines
