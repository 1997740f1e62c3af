// The career simulator's only source of randomness. A draw is a pure function of the seed, the site
// key, the branch's stream and a counter, so two look-ahead branches cloned from one state meet
// exactly the same luck at the same decision of the same turn, whatever each did before.
#pragma once

#include <span>

#include "platform/types.h"

namespace velmor::engines {

// Every draw site of the step uses this key.
constexpr u32 kSimStepKey = 6;

struct SimRng {
  u64 seed = 0;
  u32 stream = 0;
  u32 counter = 0;
  u32 key = 0;

  bool operator==(const SimRng&) const = default;
};

// The counter a step site starts from: its tag, the turn (clamped to 0..99) and the draw's place.
u32 sim_rng_site_counter(u32 site_tag, i64 turn, u32 sub_index);
SimRng sim_rng_at_site(u64 seed, u32 stream, u32 site_tag, i64 turn, u32 sub_index = 0);

// One raw 64-bit draw; the counter moves by one (wrapping).
u64 sim_rng_next(SimRng& rng);
// In [0, 1 - 2^-53].
double sim_rng_uniform(SimRng& rng);
// Below n; n = 0 answers 0 without a draw.
u32 sim_rng_below(SimRng& rng, u32 n);
// Always one draw; p is clamped to [0, 1] and a NaN is never true.
bool sim_rng_chance(SimRng& rng, double p);
// Negative and NaN weights count as 0; no positive total answers 0 without a draw.
std::size_t sim_rng_weighted_pick(SimRng& rng, std::span<const double> weights);

}  // namespace velmor::engines
