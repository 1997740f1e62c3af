/*
 * Checks that race_success_chance returns a pair whose second number takes further attempts into
 * account. One SimState on turn 20 serves the whole test, so order matters: the call that finds
 * the two numbers equal without a retry has to come before retry_allowed is filled.
 */
#include "engines/gm_world/race_success.h"

#include "engines/sim_data/race_tables.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(RaceSuccess, CountsTheFurtherAttemptsOfAKindThatMayRunAgain) {
  const GmRaceModel model;
  const GmFieldModel field;
  SimState state;
  state.snapshot.turn = 20;
  const i64 program = race_tables().programs.front().id;
  EXPECT_EQ(race_success_chance(model, field, nullptr, state, -1, RaceKind::goal, 1, 2),
            std::nullopt);

  const auto once =
      race_success_chance(model, field, nullptr, state, program, RaceKind::goal, 1, 2);
  ASSERT_TRUE(once);
  EXPECT_NEAR(once->second, once->first, 1e-15)
      << "without a retry the first attempt is all there is";

  // With retries allowed, the last argument decides: zero attempts adds nothing to the first, and
  // three gives the same pair as seven. The goddess kind gains nothing even with three.
  state.retry_allowed = {1, 1, 1};
  const auto none =
      race_success_chance(model, field, nullptr, state, program, RaceKind::goal, 1, 0);
  EXPECT_NEAR(none->second, none->first, 1e-15);
  const auto three =
      race_success_chance(model, field, nullptr, state, program, RaceKind::goal, 1, 3);
  const auto seven =
      race_success_chance(model, field, nullptr, state, program, RaceKind::goal, 1, 7);
  EXPECT_EQ(three, seven);
  EXPECT_GE(three->second, three->first);
  const auto goddess =
      race_success_chance(model, field, nullptr, state, program, RaceKind::goddess, 1, 3);
  EXPECT_NEAR(goddess->second, goddess->first, 1e-15);
}

}  // namespace
}  // namespace velmor::engines
