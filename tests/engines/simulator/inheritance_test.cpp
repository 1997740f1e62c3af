// Inheritance at turns 31 and 55 under its rule: a parent's stat factor always passes on a gain of
// its stars' weights, and without the rule or on another turn nothing is inherited.
#include "engines/simulator/sim_step.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr SimAction kRest{SimActionKind::rest};

SimState heir(i64 turn, u64 seed) {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.turn = turn;
  s.stats = {300, 300, 300, 300, 300};
  s.vital = 50;
  s.max_vital = 100;
  s.motivation = 3;
  state.rng_seed = seed;
  SuccessionRow parent{.has_stat_factor = true, .stat_factor_stat = 1, .stat_factor_stars = 3};
  parent.is_parent = true;
  state.succession_rows = std::make_shared<const SuccessionRows>(SuccessionRows{{parent}});
  return state;
}

TEST(Inheritance, AParentsStatFactorPassesOnAtTheInheritanceTurns) {
  SimWorld world;
  world.modelled = rule_bit::inheritance;
  for (u64 seed = 1; seed <= 50; ++seed) {
    SimState state = heir(30, seed);
    sim_step(world, state, kRest, {});
    const i64 gain = state.snapshot.stats[1] - 300;
    // Three stars weigh the gains 10 to 22 only.
    EXPECT_TRUE(gain >= 10 && gain <= 22 && (gain - 1) % 3 == 0) << gain;
  }
  struct Row {
    const char* why;
    u32 modelled;
    i64 turn;
  };
  for (const Row& r :
       {Row{"without the rule", 0, 30}, Row{"another turn", rule_bit::inheritance, 31}}) {
    SimWorld other;
    other.modelled = r.modelled;
    SimState state = heir(r.turn, 1);
    sim_step(other, state, kRest, {});
    EXPECT_EQ(state.snapshot.stats[1], 300) << r.why;
  }
}

}  // namespace
}  // namespace velmor::engines
