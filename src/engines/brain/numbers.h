// The number conversions and bounded reads that the engine's figures share: a list read
// past its end, or before its start, reads 0.
#pragma once

#include <cmath>
#include <limits>

#include "engines/policy_tables/career_tables.h"
#include "platform/types.h"

namespace velmor::engines {

// Truncated toward zero and saturated to the signed 64-bit range; NaN gives 0.
inline i64 saturating_i64(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 0x1p63) return std::numeric_limits<i64>::max();
  if (value < -0x1p63) return std::numeric_limits<i64>::min();
  return static_cast<i64>(value);
}

inline double as_f64(i64 value) { return static_cast<double>(value); }

// An entry of a list, 0 past its end or before its start.
inline i64 bounded(const Ints& list, i64 index) {
  return index >= 0 && static_cast<u64>(index) < list.size() ? list[static_cast<size_t>(index)] : 0;
}
inline double bounded(const Reals& list, i64 index) {
  return index >= 0 && static_cast<u64>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                             : 0.0;
}
inline u8 bounded(const Flags& list, i64 index) {
  return index >= 0 && static_cast<u64>(index) < list.size() ? list[static_cast<size_t>(index)] : 0;
}
inline i64 size_of(const auto& list) { return static_cast<i64>(list.size()); }

}  // namespace velmor::engines
