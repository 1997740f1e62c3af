/*
 * Asks the baseline rule for one pick per prepared state. An open race without other choices comes
 * first, then low mood, then the best training within the risk limits, and rest or an outing when
 * none qualifies. The camp has no rest, so the same need leads to an outing there.
 */
#include "engines/simulator/baseline_turn.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr i64 kFailLimit = 20;
constexpr i64 kVitalLimit = 45;

// Every training raises its own stat by 10 except training 1, which gives 20 and so wins unless a
// test changes the gains.
SimState turn(i64 t, i64 motivation, i64 vital) {
  SimState state;
  state.snapshot.turn = t;
  state.snapshot.motivation = motivation;
  state.snapshot.vital = vital;
  for (std::size_t k = 0; k < kStatCount; ++k) state.snapshot.trainings[k].gains[k] = 10;
  state.snapshot.trainings[1].gains[1] = 20;
  return state;
}

BaselinePick baseline(const SimState& state) {
  return gm_baseline_turn(kFailLimit, kVitalLimit, {}, state);
}

TEST(BaselineTurn, RacesWhenOnlyARaceIsOpen) {
  SimState target = turn(30, 3, 80);
  target.no_placement_turns = {30};
  EXPECT_EQ(baseline(target).kind, BaselineKind::race);
}

// With mood 2, vital 30 is under the limit of 45 and calls for rest first, while 60 leaves room to
// go out. Turn 38 is in the camp, so even vital 10 goes out.
TEST(BaselineTurn, ALowMoodGoesOutWhenEnergyOrTheCampAllows) {
  EXPECT_EQ(baseline(turn(50, 2, 30)).kind, BaselineKind::rest);
  EXPECT_EQ(baseline(turn(50, 2, 60)).kind, BaselineKind::outing);
  EXPECT_EQ(baseline(turn(38, 2, 10)).kind, BaselineKind::outing);
}

TEST(BaselineTurn, TrainsTheBestSafeTraining) {
  const BaselinePick best = baseline(turn(50, 3, 80));
  EXPECT_EQ(best.kind, BaselineKind::training);
  EXPECT_EQ(best.training_index, 1u);

  SimState even = turn(50, 3, 80);
  even.snapshot.trainings[1].gains[1] = 10;
  EXPECT_EQ(baseline(even).training_index, 0u);  // equal scores: the lower index

  SimState tired = turn(50, 3, 30);
  tired.snapshot.trainings[4].gains[4] = 50;
  EXPECT_EQ(baseline(tired).training_index, 4u);  // wit without risk even when tired
  // The exemption for wit holds only at a failure rate of exactly 0; a rate of 1, far below the
  // limit of 20, already ends it.
  tired.snapshot.trainings[4].failure_rate = 1;
  EXPECT_EQ(baseline(tired).kind, BaselineKind::rest);

  SimState risky = turn(38, 3, 80);
  for (SimTraining& t : risky.snapshot.trainings) t.failure_rate = 30;
  EXPECT_EQ(baseline(risky).kind, BaselineKind::outing);  // no rest in the camp
}

TEST(BaselineTurn, UsesTheWisdomOnlyWhenAGoddessCanGiveIt) {
  SimState wise = turn(50, 3, 80);
  wise.snapshot.spirit_ids[15] = 9041;
  EXPECT_TRUE(baseline(wise).wisdom_used);
  // The last slot is filled here too, but with an ordinary spirit, so a check for a non-empty slot
  // would not be enough.
  wise.snapshot.spirit_ids[15] = 24;
  EXPECT_FALSE(baseline(wise).wisdom_used);
}

}  // namespace
}  // namespace velmor::engines
