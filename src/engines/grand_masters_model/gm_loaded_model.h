// The GM-24 model as it plays: the package's network and manifest, the world of this game's
// master.mdb that the package's tables were built on, the simulator's view of that world, and
// the cast's setup, kept once per cast. Loaded once, when GM-24 is first asked, and shared
// read-only by every decision; only the master.mdb connection and the setup cache are locked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/gm_state/career_setup.h"
#include "engines/grand_masters_model/gm_decide_step.h"
#include "engines/grand_masters_model/gm_package.h"
#include "engines/grand_masters_world/gm_world_load.h"
#include "engines/scenario/scenario_engine.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

struct GmLoadedModel {
  GmPackage package;
  std::unique_ptr<GmWorld> world;
  SimWorld sim;
  mutable CareerSetupCache setup_cache;
  GmRaceFlags race_flags;

  const GmWorldModel& world_model() const { return *world->world; }
  const std::string& label() const { return world->label; }
};

struct GmLoad {
  std::shared_ptr<GmLoadedModel> model;
  std::vector<std::string> warnings;  // in the order they were added
};

using GmSourcesFunction = std::function<Outcome<EngineSources>()>;

// Reads the package and builds the world of the installed master.mdb; one text says why not
// ("this build has no Grand Masters model" without package bytes, "it panicked while opening"
// for any other fault than the load's own).
Outcome<GmLoad> gm_loaded_model_open(std::string_view package_bytes,
                                     const GmSourcesFunction& sources);

// The simulator's world over a world model, with the fitted race tables that ship.
SimWorld gm_sim_world(std::shared_ptr<const GmWorldModel> model);

}  // namespace velmor::engines
