/*
 * Builds a simulator world in two stages: a world model read back from master data written to
 * disk, then the caller's documents laid over it. Events and residuals replace parts of the model
 * itself, so they go in while it can still be changed; the other documents are handed to
 * sim_world_build beside it. Errors returned by the engines are thrown as runtime errors.
 */
#include "fit_gm_sim/practice_sim_world.h"

#include "core/error.h"
#include "core/files/files.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/gm_world/residuals_parse.h"
#include "engines/gm_world/world_parts.h"
#include "engines/policy_tables/master_db.h"
#include "engines/simulator/sim_world_build.h"
#include "practice/master/master_database.h"
#include "practice/tables/engine_tables.h"

namespace velmor::fit {
namespace {

// The world's events as the fit's own event documents tell them.
void take_events(engines::GmWorldModel& model, const std::map<std::string, std::string>& events) {
  // The event documents come all or none: once the map holds anything, a missing name among the
  // five makes at() throw.
  if (events.empty()) return;
  auto pool =
      engines::event_tables_build(events.at("gm_events.json"), events.at("gm_events_ext.json"),
                                  events.at("gm_events_journal.json"), engines::gm_switch_j1208(),
                                  events.at("gm_events_choices.json"));
  if (!pool) throw runtime_error(pool.error());
  model.events = std::move(*pool);
  auto post_race = engines::post_race_table_build(events.at("gm_events_postrace.json"));
  if (!post_race) throw runtime_error(post_race.error());
  model.post_race = std::move(*post_race);
}

// The files must be written before master_mdb_open reads them. Their names are fixed, so a second
// call with the same scratch directory overwrites the first one's files, and calls running at the
// same time need directories of their own.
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
  take_events(model, documents.events);
  // Empty residuals are not parsed, which leaves the model's own in place.
  if (!documents.residuals.empty()) {
    auto residuals = engines::gm_residuals_parse(documents.residuals, true);
    if (!residuals) throw runtime_error(residuals.error());
    model.residuals = std::make_shared<const engines::GmResiduals>(std::move(*residuals));
  }
  // From here the model is shared as const, so every change to it has to come before this call.
  return engines::sim_world_build(std::make_shared<const engines::GmWorldModel>(std::move(model)),
                                  {.race_model = documents.race_model,
                                   .field_model = documents.field_model,
                                   .skill_activation = documents.skill_activation,
                                   .race_rewards = documents.race_rewards,
                                   .condition_odds = documents.condition_odds,
                                   .pal_outings = documents.pal_outings});
}

// Copies the texts into strings that the result owns. Condition odds and events are not set and
// stay empty, like the residuals and race rewards.
SimDocuments shipped_sim_documents() {
  const engines::SimWorldDocuments shipped = engines::shipped_sim_world_documents();
  return {.residuals = {},
          .race_model = std::string(shipped.race_model),
          .field_model = std::string(shipped.field_model),
          .skill_activation = std::string(shipped.skill_activation),
          .race_rewards = {},
          .pal_outings = std::string(shipped.pal_outings)};
}

}  // namespace velmor::fit
