/*
 * Opens a package as a ready model: it gets the sources, parses the package, loads the world that
 * the manifest calls for and builds the simulator's world from that. The first step to fail ends
 * the opening with its own failure.
 */
#include "engines/grand_masters_model/gm_loaded_model.h"

#include <exception>

#include "engines/simulator/sim_world_build.h"

namespace velmor::engines {
namespace {

constexpr std::string_view kPanicked = "it panicked while opening";

Outcome<GmLoad> open_or_fail(std::string_view package_bytes, const GmSourcesFunction& sources) {
  const auto found = sources();
  if (!found) return found.failure();
  auto package = gm_package_parse(package_bytes);
  if (!package) return package.failure();
  auto world = gm_world_load(package->manifest, {}, std::string(kGmBuiltinSource),
                             found->master_mdb, found->data_dir / "engine");
  if (!world) return world.failure();

  auto model = std::make_shared<GmLoadedModel>();
  // Moved only now because loading the world still read the manifest.
  model->package = std::move(*package);
  model->world = std::move(*world);
  // Needs the world already in place, since the simulator is built from it.
  model->sim = gm_sim_world(model->world->world);
  return GmLoad{model, model->world->notes};
}

}  // namespace

SimWorld gm_sim_world(std::shared_ptr<const GmWorldModel> model) {
  return sim_world_build(std::move(model));
}

Outcome<GmLoad> gm_loaded_model_open(std::string_view package_bytes,
                                     const GmSourcesFunction& sources) {
  try {
    return open_or_fail(package_bytes, sources);
  } catch (const std::exception&) {
    // The exception's own text is dropped; callers get one fixed message.
    return Failure{std::string(kPanicked)};
  }
}

}  // namespace velmor::engines
