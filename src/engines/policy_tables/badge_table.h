// The badge lookup that both the training and the Grand Live tables carry: for a gauge a (0 to
// 511), a bonus b in percent (0 to 127) and a base m (0 to 15), m raised by b percent plus a × b
// hundredths, rounded half up.
#pragma once

#include <vector>

#include "platform/types.h"

namespace velmor::engines {

inline constexpr u64 kBadgeGauges = 512;
inline constexpr u64 kBadgeBonuses = 128;
inline constexpr u64 kBadgeBases = 16;

// [512, 128, 16], row-major.
std::vector<i64> badge_table();

}  // namespace velmor::engines
