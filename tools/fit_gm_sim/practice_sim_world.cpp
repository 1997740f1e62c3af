#include "fit_gm_sim/practice_sim_world.h"

#include "core/error.h"
#include "core/files/files.h"
#include "engines/gm_race/field_model.h"
#include "engines/gm_race/race_model_file.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/gm_world/residuals_parse.h"
#include "engines/policy_tables/master_db.h"
#include "engines/sim_data/embedded_tables.h"
#include "engines/sim_data/race_tables.h"
#include "engines/simulator/support_tables.h"
#include "practice/master/master_database.h"
#include "practice/tables/engine_tables.h"

namespace velmor::fit {
namespace {

template <class T>
std::shared_ptr<const T> parsed(engines::Outcome<T> outcome, std::string_view name) {
  if (!outcome) throw runtime_error(std::string(name) + ": " + outcome.error());
  return std::make_shared<const T>(std::move(*outcome));
}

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
    model.residuals = parsed(engines::gm_residuals_parse(documents.residuals, true), "residuals");
  }
  engines::SimWorld world;
  world.residuals = model.residuals;
  world.modelled = model.residuals ? model.residuals->modelled : 0;
  world.sim_mode = model.sim_mode;
  world.rule_switch = model.rule_switch ? 1 : 0;
  world.model = std::make_shared<const engines::GmWorldModel>(std::move(model));
  world.support_source =
      std::make_shared<engines::SupportTableSource>(engines::sim_card_table_base(*world.model));
  world.races = std::shared_ptr<const engines::RaceTables>(&engines::race_tables(),
                                                           [](const engines::RaceTables*) {});
  if (!documents.race_model.empty()) {
    world.race_model = parsed(engines::gm_race_model_parse(documents.race_model), "race model");
  }
  if (!documents.field_model.empty()) {
    world.field_model = parsed(engines::gm_field_model_parse(documents.field_model), "field model");
  }
  if (!documents.skill_activation.empty()) {
    world.skill_activation =
        parsed(engines::skill_act_table_parse(documents.skill_activation), "skill activation");
  }
  return world;
}

SimDocuments shipped_sim_documents() {
  const auto shipped = [](std::string_view name) {
    for (const engines::EmbeddedTable& table : engines::embedded_tables()) {
      if (table.name == name) return std::string(table.bytes);
    }
    return std::string();
  };
  return {.residuals = {},
          .race_model = shipped("gm_race_model.json"),
          .field_model = shipped("gm_field.json"),
          .skill_activation = shipped("gm_skill_act.json")};
}

}  // namespace velmor::fit
