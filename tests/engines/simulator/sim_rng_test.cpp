/*
 * Fixes the exact values of the simulator's random numbers and the rules for advancing the
 * counter. A value depends on the generator's fields alone, so equal fields repeat a sequence and
 * a draw moves just the counter. Replayed careers rely on this, and a change in the number of
 * draws shifts all values after it.
 */
#include "engines/simulator/sim_rng.h"

#include <cmath>
#include <limits>
#include <vector>

#include "support/support.h"

namespace velmor::engines {
namespace {

SimRng reference_rng() { return sim_rng_at_site(12345, 7, 3, 10, 0); }

TEST(SimRng, GivesTheReferenceValues) {
  SimRng rng = reference_rng();
  // The counter packs the site above bit 16 and the turn above bit 8: site 3 at turn 10 gives
  // 196608 + 2560 = 199168.
  EXPECT_EQ(rng.counter, (3U << 16) | (10U << 8));
  EXPECT_EQ(sim_rng_uniform(rng), 0.9989366134408626);
  EXPECT_EQ(sim_rng_uniform(rng), 0.4515178228535094);
  EXPECT_EQ(sim_rng_uniform(rng), 0.13224834745104241);

  SimRng below = reference_rng();
  // A bounded draw is the uniform value scaled and cut: 0.9989 x 100 gives 99 and 0.4515 x 100
  // gives 45.
  EXPECT_EQ(sim_rng_below(below, 100), 99U);
  EXPECT_EQ(sim_rng_below(below, 100), 45U);
  EXPECT_EQ(sim_rng_below(below, 100), 13U);

  SimRng zero;
  EXPECT_EQ(sim_rng_uniform(zero), 0.37051936496761373);
  EXPECT_EQ(sim_rng_uniform(zero), 0.864127373504975);
  EXPECT_EQ(sim_rng_uniform(zero), 0.5358029373133221);
}

// With nothing to choose from, the result is 0 and no draw is spent. Index 0 is also a valid pick,
// so the result alone does not tell the two apart.
TEST(SimRng, DrawsWithoutAnOutcomeLeaveTheCounter) {
  SimRng rng = reference_rng();
  EXPECT_EQ(sim_rng_below(rng, 0), 0U);
  const std::vector<std::vector<double>> no_positive = {{}, {0, 0}, {-1, -2}, {std::nan("")}};
  for (const auto& weights : no_positive) EXPECT_EQ(sim_rng_weighted_pick(rng, weights), 0U);
  EXPECT_EQ(rng.counter, reference_rng().counter);
  EXPECT_EQ(sim_rng_uniform(rng), 0.9989366134408626);
}

TEST(SimRng, ChanceAlwaysDrawsAndClampsItsProbability) {
  struct Row {
    double p;
    bool expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Row row :
       {Row{0, false}, Row{-3, false}, Row{1, true}, Row{7, true}, Row{nan, false}}) {
    SimRng rng = reference_rng();
    EXPECT_EQ(sim_rng_chance(rng, row.p), row.expected) << row.p;
    // One draw is spent even when the answer is certain, so a probability reaching 0 or 1 does not
    // shift later draws.
    EXPECT_EQ(rng.counter, reference_rng().counter + 1);
  }
  SimRng rng = reference_rng();  // first uniform is 0.99893...
  EXPECT_FALSE(sim_rng_chance(rng, 0.998));
}

TEST(SimRng, WeightedPickNeverPicksAWeightOfZero) {
  for (u32 start = 0; start < 200; ++start) {
    SimRng rng{99, 1, start, kSimStepKey};
    EXPECT_EQ(sim_rng_weighted_pick(rng, std::vector<double>{0, 0, 5}), 2U);
    EXPECT_EQ(sim_rng_weighted_pick(rng, std::vector<double>{-1, 2}), 1U);
    // Two picks, two draws: the number of weights does not matter.
    EXPECT_EQ(rng.counter, start + 2);
  }
  // The first uniform draw of the reference start is 0.99893..., beyond the first two weights.
  SimRng rng = reference_rng();
  // 0.99893 x 3 is about 2.997, past the first two weights, so the third is picked.
  EXPECT_EQ(sim_rng_weighted_pick(rng, std::vector<double>{1, 1, 1}), 2U);
}

TEST(SimRng, EqualFieldsRepeatAndAnotherStreamChangesEveryValue) {
  SimRng a = reference_rng();
  SimRng b = reference_rng();
  SimRng other = reference_rng();
  other.stream = 8;
  for (int i = 0; i < 16; ++i) {
    const u64 x = sim_rng_next(a);
    EXPECT_EQ(x, sim_rng_next(b));
    EXPECT_NE(x, sim_rng_next(other));
  }
}

// The counter is unsigned, so the step after 0xffffffff is 0 and the sequence goes on as if
// started there.
TEST(SimRng, CounterWrapsAfterItsLastValue) {
  SimRng rng{1, 2, 0xffffffffU, kSimStepKey};
  SimRng restarted{1, 2, 0, kSimStepKey};
  sim_rng_next(rng);
  EXPECT_EQ(rng.counter, 0U);
  EXPECT_EQ(sim_rng_next(rng), sim_rng_next(restarted));
}

// The turn is held to 0 to 99, so it cannot spill into the bits of the site: 140 is packed as 99.
TEST(SimRng, SiteCounterClampsTheTurn) {
  EXPECT_EQ(sim_rng_site_counter(2, -5, 1), (2U << 16) | 1U);
  EXPECT_EQ(sim_rng_site_counter(2, 140, 0), (2U << 16) | (99U << 8));
}

}  // namespace
}  // namespace velmor::engines
