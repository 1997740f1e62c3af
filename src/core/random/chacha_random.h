// A reproducible generator for values that must come out the same for a given seed on every
// machine: ChaCha with 12 rounds, its 32-byte key expanded from a 64-bit seed by PCG32 steps.
// Not for secrets.
#pragma once

#include <array>

#include "platform/types.h"

namespace velmor {

class ChaChaRandom {
 public:
  explicit ChaChaRandom(u64 seed);

  u32 next_u32();
  // The low word first.
  u64 next_u64();
  // In [0, 1), from 53 random bits.
  double unit();
  // In [low, high), from 52 random bits per try; drawn again while the result reaches high.
  double uniform(double low, double high);
  // Both ends included; `low` is not above `high`.
  i64 range_inclusive(i64 low, i64 high);

 private:
  void refill();

  std::array<u32, 16> key_state_{};
  u64 counter_ = 0;
  std::array<u32, 16> block_{};
  size_t next_ = 16;
};

}  // namespace velmor
