/*
 * Makes random numbers by hashing a generator's seed, key, stream and counter, with no state
 * outside the generator. sim_rng_next steps the counter, and the other draws shape its one raw
 * value into a fraction, an index or a yes.
 */
#include "engines/simulator/sim_rng.h"

#include <algorithm>
#include <cmath>

namespace velmor::engines {
namespace {

constexpr u64 kKeyMultiplier = 0xd1b54a32d192ed03ULL;
constexpr u64 kSeedOffset = 0x9e3779b97f4a7c15ULL;
constexpr u64 kCounterOffset = 0x6a09e667f3bcc909ULL;
constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
constexpr i64 kLastCounterTurn = 99;

// The output mix of SplitMix64.
u64 mix64(u64 z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double unit_of(u64 raw) { return static_cast<double>(raw >> 11) * kTwoToMinus53; }

double counted_weight(double w) { return std::isnan(w) ? 0.0 : std::max(w, 0.0); }

}  // namespace

u32 sim_rng_site_counter(u32 site_tag, i64 turn, u32 sub_index) {
  const auto clamped = static_cast<u32>(std::clamp<i64>(turn, 0, kLastCounterTurn));
  // Tag 0x20, turn 3 and sub_index 1 give 0x200301. The sub_index must stay below 256, or it runs
  // into the turn's bits.
  return (site_tag << 16) | (clamped << 8) | sub_index;
}

SimRng sim_rng_at_site(u64 seed, u32 stream, u32 site_tag, i64 turn, u32 sub_index) {
  return SimRng{seed, stream, sim_rng_site_counter(site_tag, turn, sub_index), kSimStepKey};
}

u64 sim_rng_next(SimRng& rng) {
  const u32 c = rng.counter++;
  const u64 a = rng.seed ^ (static_cast<u64>(rng.key) * kKeyMultiplier) ^ kSeedOffset;
  const u64 b = ((static_cast<u64>(rng.stream) << 32) | c) + kCounterOffset;
  return mix64(mix64(a) ^ mix64(b));
}

double sim_rng_uniform(SimRng& rng) { return unit_of(sim_rng_next(rng)); }

u32 sim_rng_below(SimRng& rng, u32 n) {
  if (n == 0) return 0;
  return static_cast<u32>(((sim_rng_next(rng) >> 32) * n) >> 32);
}

bool sim_rng_chance(SimRng& rng, double p) {
  // Drawn before the NaN test so that the counter moves whatever p is.
  const double u = sim_rng_uniform(rng);
  if (std::isnan(p)) return false;
  return std::clamp(p, 0.0, 1.0) > u;
}

std::size_t sim_rng_weighted_pick(SimRng& rng, std::span<const double> weights) {
  double total = -0.0;
  for (const double w : weights) total += counted_weight(w);
  if (weights.empty() || !(total > 0.0)) return 0;
  // With weights 1 and 3 and a draw of 0.5 the target is 2: the first weight leaves 1, and 3
  // exceeds that, so the answer is 1.
  double target = total * sim_rng_uniform(rng);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const double w = counted_weight(weights[i]);
    if (w > target) return i;
    target -= w;
  }
  // Reached only when rounding leaves the target at or above the last weight.
  return weights.size() - 1;
}

}  // namespace velmor::engines
