#include "engines/grand_masters_model/gm_loaded_model.h"

#include <exception>

#include "engines/sim_data/race_tables.h"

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
  model->package = std::move(*package);
  model->world = std::move(*world);
  model->sim = gm_sim_world(model->world->world);
  return GmLoad{model, model->world->notes};
}

}  // namespace

SimWorld gm_sim_world(std::shared_ptr<const GmWorldModel> model) {
  SimWorld world;
  if (model) {
    world.rule_switch = model->rule_switch ? 1 : 0;
    world.sim_mode = model->sim_mode;
    world.residuals = model->residuals;
    world.modelled = model->residuals ? model->residuals->modelled : 0;
    world.condition_rules = model->race_model.cond;
  }
  world.model = std::move(model);
  // The shipped race tables live for the whole process.
  world.races = std::shared_ptr<const RaceTables>(std::shared_ptr<void>(), &race_tables());
  return world;
}

Outcome<GmLoad> gm_loaded_model_open(std::string_view package_bytes,
                                     const GmSourcesFunction& sources) {
  try {
    return open_or_fail(package_bytes, sources);
  } catch (const std::exception&) {
    return Failure{std::string(kPanicked)};
  }
}

}  // namespace velmor::engines
