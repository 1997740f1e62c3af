// Random draws that depend only on a seed, a stream and a position in it: any draw can be made
// on any thread, in any order, and come out the same.
#pragma once

#include <cstdint>

namespace velmor::fit {

class CounterStream {
 public:
  CounterStream(std::uint64_t seed, std::uint64_t stream);

  std::uint64_t next();
  // In [0, 1).
  double uniform();
  // In [0, bound), for bound > 0.
  std::uint64_t below(std::uint64_t bound);

 private:
  std::uint64_t key_;
  std::uint64_t counter_ = 0;
};

}  // namespace velmor::fit
