// A watched practice turn replayed in the simulator is the turn the trainee played: the residual
// rows, the condition odds and the forecasts are all what the practice game did less what the
// replay gives, so a race replayed as a rest would file the race's cost and rewards under rest.
#include <gtest/gtest.h>

#include "fit_gm_sim/career_watch.h"
#include "fit_gm_sim/practice_sim_world.h"
#include "fit_gm_sim/residual_fit.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

// The race record's context of a race run from one of the turn's slots.
constexpr i64 kSlotRace = 1;

TEST(GmSimReplay, EveryRaceSheRanIsReplayedAsThatRace) {
  const TempFolder scratch;
  engines::SimWorld world = practice_sim_world(1, scratch.path(), shipped_sim_documents());
  world.residuals = nullptr;
  std::size_t optional_races = 0;
  for (const WatchedCareer& career : gm_careers_watch(1, {9111, 9112, 9113, 9114, 9115, 9116}, 3)) {
    for (const WatchedTurn& turn : career.turns) {
      if (turn.program_id == 0) continue;
      const auto replayed = replayed_turn(world, career, turn);
      if (!replayed) continue;
      const engines::RaceRecord& race = replayed->simulated.last_race;
      ASSERT_FALSE(race.empty) << "seed " << career.seed << ", turn " << replayed->before.turn;
      EXPECT_EQ(race.program_id, turn.program_id);
      EXPECT_EQ(race.first_place, turn.place);
      if (race.context == kSlotRace) ++optional_races;
    }
  }
  EXPECT_GE(optional_races, 5u) << optional_races;
}

}  // namespace
}  // namespace velmor::fit
