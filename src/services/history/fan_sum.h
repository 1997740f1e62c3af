// A sum of fans over run records, held in 128 bits so that no record's fans are lost on the way:
// the total is answered as the JSON integer it is, signed or unsigned, when it fits in 64 bits.
#pragma once

#include <limits>
#include <optional>

#include "core/value/dyn_value.h"

namespace velmor::services {

class FanSum {
 public:
  void add(i64 fans) { sum_ += fans; }

  // The sum as a signed 64-bit integer, or an unsigned one from 2^63 up; nothing beyond.
  std::optional<DynValue> exact() const {
    if (sum_ >= std::numeric_limits<i64>::min() && sum_ <= std::numeric_limits<i64>::max())
      return DynValue(static_cast<i64>(sum_));
    if (sum_ > 0 && sum_ <= std::numeric_limits<u64>::max())
      return DynValue(static_cast<u64>(sum_));
    return std::nullopt;
  }
  double approximate() const { return static_cast<double>(sum_); }

 private:
  __int128 sum_ = 0;
};

}  // namespace velmor::services
