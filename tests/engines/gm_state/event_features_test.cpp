/*
 * Checks how gm_event_features turns a pending event into numbers for each choice: weighted means
 * and a spread in values, flags in bytes. The event's outcomes come from the pool inside the
 * world, and the condition context decides which of them can occur. An outcome whose condition
 * holds shuts out the otherwise-outcome, and an undecided one leaves both in. Choices that are not
 * summarised keep only the flags that the pending event itself provides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engines/gm_state/event_features.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/event_pool_model.h"

namespace velmor::engines {
namespace {

constexpr i64 kEvent = 809001001;

EventOutcome outcome(double weight, i64 speed, std::vector<OutcomeCondition> requirements = {}) {
  EventOutcome o;
  o.weight = weight;
  o.stats = {speed, 0, 0, 0, 0};
  o.requirements = std::move(requirements);
  return o;
}

// An event of seven options; option 1 has two outcomes, option 2 one, option 3 an outcome for
// good moods and an otherwise-outcome.
GmWorldModel world_with_event() {
  EventOptionStats stats;
  stats.event_id = kEvent;
  // Each option starts with one sure outcome of 10 speed; the lines below replace those of options
  // 1 and 3.
  for (i64 n = 1; n <= 7; ++n) stats.options.push_back({n, {outcome(1, 10)}});
  stats.options[0].outcomes = {outcome(3, 10), outcome(1, 30)};
  stats.options[2].outcomes = {outcome(1, 20, {MoodAtLeast{4}}), outcome(1, 5, {OtherCases{}})};
  auto pool = std::make_shared<EventPoolModel>();
  pool->choices[kEvent] = EventChoiceStats{.stats = stats};
  GmWorldModel world;
  world.events = pool;
  return world;
}

// Numbers and availability are filled for every slot, also past choice_count, so the count alone
// has to keep the surplus slots empty.
GmPendingEvent pending(u8 kind, i64 choices) {
  GmPendingEvent e{.event_id = kEvent, .choice_count = choices, .kind = kind};
  for (std::size_t k = 0; k < kGmEventChoices; ++k) {
    e.choice_numbers[k] = static_cast<i64>(k) + 1;
    e.available[k] = 1;
  }
  return e;
}

TEST(GmEventFeatures, SummarisesEachChoiceAsWeightedExpectations) {
  const GmWorldModel world = world_with_event();
  const GmEventFeatures f =
      gm_event_features(&world, {}, 0, pending(7, 7), 1, 2, 3, ConditionContext{.mood = 5});
  EXPECT_EQ(f.tag_a, 1);
  EXPECT_EQ(f.tag_c, 3);
  const ChoiceOutcomeFeatures& first = f.choices[0];
  // Weights 3 and 1 become 0.75 and 0.25, which gives a mean of 15.
  EXPECT_DOUBLE_EQ(first.values[0], 0.75 * 10 + 0.25 * 30);
  // The spread is the square root of the mean square less the squared mean: sqrt(75 + 225 - 225),
  // about 8.66.
  EXPECT_DOUBLE_EQ(first.values[15], std::sqrt(0.75 * 100 + 0.25 * 900 - 15.0 * 15.0));
  EXPECT_EQ(first.bytes, (std::array<u8, 8>{1, 0, 0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(f.choices[1].bytes, (std::array<u8, 8>{0, 1, 0, 1, 1, 1, 0, 0}));
  EXPECT_EQ(f.choices[1].values[15], 0.0);
  EXPECT_EQ(f.choices[4].bytes[2], 1);  // five of the seven choices are summarised
  // A certain outcome leaves the otherwise-outcome out.
  EXPECT_DOUBLE_EQ(f.choices[2].values[0], 20.0);

  // The default context has no mood, so the condition of option 3 stays open and its equal weights
  // give (20 + 5) / 2.
  const GmEventFeatures unknown_mood =
      gm_event_features(&world, {}, 0, pending(8, 3), 0, 0, 0, ConditionContext{});
  EXPECT_DOUBLE_EQ(unknown_mood.choices[2].values[0], 12.5);  // undecided: both count
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(unknown_mood.choices[k].bytes[7], 1);
  EXPECT_EQ(unknown_mood.choices[3].bytes, (std::array<u8, 8>{}));
}

TEST(GmEventFeatures, AChoiceNotSummarisedKeepsItsAvailability) {
  const GmWorldModel world = world_with_event();
  GmPendingEvent event = pending(6, 2);
  event.available[1] = 0;
  const GmEventFeatures f = gm_event_features(&world, {}, 0, event, 0, 0, 0, {});
  // Byte 3 marks an offered choice and byte 4 one that can be picked; an unavailable choice keeps
  // the first and loses the second.
  EXPECT_EQ(f.choices[1].bytes, (std::array<u8, 8>{0, 0, 0, 1, 0, 0, 0, 0}));

  event.event_id = 42;  // no entry anywhere
  event.available[1] = 1;
  const GmEventFeatures none = gm_event_features(&world, {}, 0, event, 0, 0, 0, {});
  EXPECT_EQ(none.choices[0].bytes, (std::array<u8, 8>{0, 0, 0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(none.choices[0].values, (std::array<double, 16>{}));
}

}  // namespace
}  // namespace velmor::engines
