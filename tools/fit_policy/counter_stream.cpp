#include "fit_policy/counter_stream.h"

namespace velmor::fit {
namespace {

// The finaliser of SplitMix64: a bijection that spreads every input bit over the output.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

CounterStream::CounterStream(std::uint64_t seed, std::uint64_t stream)
    : key_(mix(mix(seed) ^ (stream * 0xD1B54A32D192ED03ULL))) {}

std::uint64_t CounterStream::next() { return mix(key_ ^ mix(counter_++)); }

double CounterStream::uniform() {
  constexpr double kUnit = 0x1p-53;
  return static_cast<double>(next() >> 11) * kUnit;
}

std::uint64_t CounterStream::below(std::uint64_t bound) {
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t draw = next();
  while (draw >= limit) draw = next();
  return draw % bound;
}

}  // namespace velmor::fit
