#include "fit_gm_sim/practice_sim_world.h"

#include "core/error.h"
#include "core/files/files.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/gm_world/residuals_parse.h"
#include "engines/policy_tables/master_db.h"
#include "engines/simulator/sim_world_build.h"
#include "practice/master/master_database.h"
#include "practice/tables/engine_tables.h"

namespace velmor::fit {
namespace {

engines::GmWorldModel world_model(u64 world_seed, const Path& scratch) {
  const practice::World world = practice::make_world(world_seed);
  write_file_atomic(scratch / "master.mdb", practice::master_database(world));
  for (const auto& [name, content] : practice::engine_tables(world)) {
    write_file_atomic(scratch / "engine" / name, content);
  }
  const auto db = engines::master_mdb_open(scratch / "master.mdb",
                                           scratch / "engine/bundle_data/server", scratch);
  if (!db) throw runtime_error(db.error());
  auto built = engines::gm_model_build(*db);
  if (!built) throw runtime_error(built.error());
  return std::move(*built);
}

}  // namespace

engines::SimWorld practice_sim_world(u64 world_seed, const Path& scratch,
                                     const SimDocuments& documents) {
  engines::GmWorldModel model = world_model(world_seed, scratch);
  if (!documents.residuals.empty()) {
    auto residuals = engines::gm_residuals_parse(documents.residuals, true);
    if (!residuals) throw runtime_error(residuals.error());
    model.residuals = std::make_shared<const engines::GmResiduals>(std::move(*residuals));
  }
  return engines::sim_world_build(std::make_shared<const engines::GmWorldModel>(std::move(model)),
                                  {.race_model = documents.race_model,
                                   .field_model = documents.field_model,
                                   .skill_activation = documents.skill_activation,
                                   .race_rewards = documents.race_rewards,
                                   .condition_odds = documents.condition_odds});
}

SimDocuments shipped_sim_documents() {
  const engines::SimWorldDocuments shipped = engines::shipped_sim_world_documents();
  return {.residuals = {},
          .race_model = std::string(shipped.race_model),
          .field_model = std::string(shipped.field_model),
          .skill_activation = std::string(shipped.skill_activation)};
}

}  // namespace velmor::fit
