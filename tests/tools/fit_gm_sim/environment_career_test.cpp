// A whole simulated practice career driven decision by decision through the engine's
// environment: every phase takes only its legal indices, the career ends in the done phase, and
// the same picks give the same career.
#include <gtest/gtest.h>

#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/gm_env.h"
#include "engines/simulator/sim_state_build.h"
#include "fit_gm_sim/career_watch.h"
#include "fit_gm_sim/practice_sim_world.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

using engines::GmEnv;
using engines::GmPhase;

struct Played {
  engines::SimState state;
  GmEnv env;
};

// From the first home turn of a practice career; each pick the `stride`-th legal index on.
Played play(const engines::SimWorld& world, const engines::SimState& start, u64 stride) {
  Played played{engines::clone_sim_state(start), {}};
  engines::SimState& state = played.state;
  GmEnv& env = played.env;
  engines::gm_env_reset(env, world, state);
  u64 counter = 0;
  while (env.phase != GmPhase::Done) {
    const std::vector<u64> legal = engines::mask_indices(engines::gm_env_mask(env, world, state));
    if (legal.empty()) {
      EXPECT_EQ(env.phase, GmPhase::Event);
      engines::gm_env_own_choice(env, world, state);
      continue;
    }
    EXPECT_FALSE(engines::gm_env_act(env, world, state, 32));
    EXPECT_TRUE(engines::gm_env_act(env, world, state, legal[(counter++ * stride) % legal.size()]));
  }
  return played;
}

TEST(GmEnvironment, PlaysAPracticeCareerDecisionByDecisionToItsEnd) {
  const TempFolder scratch;
  const engines::SimWorld world = practice_sim_world(1, scratch.path(), shipped_sim_documents());
  const WatchedCareer watched = gm_career_watch(1, 9101);
  ASSERT_FALSE(watched.turns.empty());
  auto snapshot = engines::sim_snapshot_from_reply(watched.turns.front().before);
  ASSERT_TRUE(snapshot) << snapshot.error();
  engines::SimState start = engines::sim_state_build(world, {}, *snapshot);
  start.rng_seed = 9101;

  const Played first = play(world, start, 7);
  EXPECT_EQ(first.state.finished, 1);
  EXPECT_GT(first.env.steps_committed, 10u);
  EXPECT_EQ(first.env.divergences, 0u);
  const Played again = play(world, start, 7);
  EXPECT_EQ(again.state, first.state);
  EXPECT_EQ(again.env.steps_committed, first.env.steps_committed);
}

}  // namespace
}  // namespace velmor::fit
