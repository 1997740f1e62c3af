// Finds what a learned engine reads from disk: its engine data folder (master.mdb, server/,
// engine/ and the optimizer's setups files) and the master.mdb to read: the newest that the game
// installed, else the one that settings.json names, else the folder's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/scenario/scenario_engine.h"
#include "game/steam/install_location.h"

namespace velmor::engines {

class LearnedEngineHooks;

struct DiscoveryInputs {
  Path base_folder;
  Path runtime_folder;
  game::EnvLookup environment;
  bool runs_without_engine_data = false;  // the engine's discovery_flag
  // The unpacked engine data's bundle_data, or why the engine data could not be unpacked.
  Outcome<Path> engine_bundle = Failure{};
  std::optional<Path> current_folder;
  // The automatic search's candidates, likeliest first.
  std::vector<Path> master_mdb_candidates;
  double now = 0;  // seconds since 1970
};

// Fails with "the engine data was not found (<why each root fails>)".
Outcome<EngineSources> install_paths_discover(const DiscoveryInputs& inputs);
Outcome<EngineSources> install_paths_discover(LearnedEngineHooks& hooks);

// The Grand Live engine's sources, for the models routes, or why there are none.
Outcome<EngineSources> gl_engine_data_discover(const std::shared_ptr<EngineRuntime>& runtime,
                                               const game::EnvLookup& environment,
                                               const Path& base_folder, const Path& runtime_folder);
// The same, with nothing when there are none.
std::optional<EngineSources> gl_engine_data_sources(const std::shared_ptr<EngineRuntime>& runtime,
                                                    const game::EnvLookup& environment,
                                                    const Path& base_folder,
                                                    const Path& runtime_folder);

}  // namespace velmor::engines
