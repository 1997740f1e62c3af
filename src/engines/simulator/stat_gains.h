// How a simulated stat gain lands: a stat at or past 1200 gains half, the part of a gain that
// crosses 1200 counts half, and no stat passes its cap. Also the draw of which stats a race pays.
#pragma once

#include <array>

#include "engines/simulator/sim_rng.h"
#include "engines/simulator/sim_snapshot.h"

namespace velmor::engines {

constexpr i64 kSoftStatCap = 1200;

// The gain that a positive gain g becomes for a stat at v with cap c; others stay as they are.
i64 stat_gain_effective(i64 gain, i64 value, i64 cap);
// Positive gains through the rule above, the others added unchanged.
void apply_stat_gains(SimSnapshot& snapshot, const std::array<i64, kStatCount>& gains);
// The five stats, the first min(n, 4) places drawn by swaps; its first n receive a race reward.
std::array<std::size_t, kStatCount> shuffle_stat_order(i64 n, SimRng& rng);

}  // namespace velmor::engines
