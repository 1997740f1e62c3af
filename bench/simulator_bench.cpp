// How long one simulated Grand Masters turn takes.
//
// The world is built from the practice game's master data with the tables that ship with the
// program, under the race rules. Careers start from a turn-13 trainee and play to the end on
// many streams with a fixed pattern of actions; every step is timed on its own.

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/files/files.h"
#include "core/time/clock.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/policy_tables/master_db.h"
#include "engines/sim_data/race_tables.h"
#include "engines/simulator/sim_state_build.h"
#include "engines/simulator/sim_step.h"
#include "platform/files.h"
#include "practice/master/master_database.h"
#include "practice/tables/engine_tables.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr u64 kPracticeWorld = 1;
constexpr u32 kStreams = 64;

GmWorldModel practice_world(const TempFolder& folder) {
  const practice::World world = practice::make_world(kPracticeWorld);
  write_file_atomic(folder.path() / "master.mdb", practice::master_database(world));
  for (const auto& [name, content] : practice::engine_tables(world)) {
    write_file_atomic(folder.path() / "engine" / name, content);
  }
  const MasterDb db = master_mdb_open(folder.path() / "master.mdb",
                                      folder.path() / "engine/bundle_data/server", folder.path())
                          .value();
  auto built = gm_model_build(db);
  if (!built) throw std::runtime_error(built.error());
  return std::move(*built);
}

SimSnapshot trainee() {
  SimSnapshot s;
  s.turn = 13;
  s.card_id = 100101;
  s.stats = {350, 300, 280, 260, 240};
  s.vital = 80;
  s.motivation = 4;
  s.skill_point = 200;
  for (std::size_t i = 0; i < kStatCount; ++i) s.trainings[i].gains[i] = 12;
  return s;
}

SimAction pattern(i64 turn) {
  switch (turn % 5) {
    case 0: return {SimActionKind::rest};
    case 1: return {SimActionKind::race};
    default: return {SimActionKind::training, 0, static_cast<u64>(turn % 5), 0};
  }
}

int run() {
  const TempFolder folder;
  SimWorld world;
  world.model = std::make_shared<const GmWorldModel>(practice_world(folder));
  world.races = std::shared_ptr<const RaceTables>(&race_tables(), [](const RaceTables*) {});
  world.residuals = world.model->residuals;
  // The fixed rules the fitted residuals say the practice game plays.
  world.modelled = world.residuals ? world.residuals->modelled : rule_bit::races;
  world.sim_mode = world.model->sim_mode;
  world.rule_switch = world.model->rule_switch ? 1 : 0;
  const SimState start = sim_state_build(world, {}, trainee());

  const SystemClock watch;
  std::vector<double> times;
  for (u32 stream = 0; stream < kStreams; ++stream) {
    SimState state = clone_sim_state(start);
    state.rng_stream = stream;
    while (state.finished == 0) {
      const SimAction action = pattern(state.snapshot.turn);
      const double begun = watch.monotonic();
      sim_step(world, state, action, {});
      times.push_back(watch.monotonic() - begun);
    }
  }
  std::ranges::sort(times);
  fmt::print("sim_steps {}\n", times.size());
  fmt::print("sim_step_us {:.2f}\n", times[times.size() / 2] * 1e6);
  return 0;
}

}  // namespace
}  // namespace velmor::engines

int main() { return velmor::engines::run(); }
