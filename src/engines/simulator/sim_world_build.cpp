/*
 * Assembles a SimWorld from a world model and a set of document texts. Values are first copied out
 * of the model, then the model is moved into the world, and the race tables, condition odds,
 * fitted models and pal outings follow. An optional text that is empty leaves a default in place,
 * while one that fails to parse throws and no world is returned.
 */
#include "engines/simulator/sim_world_build.h"

#include "core/error.h"
#include "engines/gm_race/field_model.h"
#include "engines/gm_race/race_model_file.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/document_read.h"
#include "engines/sim_data/embedded_tables.h"
#include "engines/sim_data/race_tables.h"
#include "engines/sim_data/risk_model.h"
#include "engines/simulator/pal_outing_table.h"
#include "engines/simulator/support_tables.h"

namespace velmor::engines {
namespace {

// A null result means the document was left out; SimWorld::race_outcome_model turns that null into
// a default model.
template <class T>
std::shared_ptr<const T> read_document(std::string_view text,
                                       Outcome<T> (*parse)(std::string_view)) {
  if (text.empty()) return nullptr;
  auto parsed = parse(text);
  if (!parsed) throw runtime_error(parsed.error());
  return std::make_shared<const T>(std::move(*parsed));
}

}  // namespace

SimWorldDocuments shipped_sim_world_documents() {
  // The condition odds are not named here, so the world model's own odds stand.
  return {.race_model = embedded_table("gm_race_model.json"),
          .field_model = embedded_table("gm_field.json"),
          .skill_activation = embedded_table("gm_skill_act.json"),
          .race_rewards = {},
          .pal_outings = embedded_table("gm_pal_outings.json")};
}

SimWorld sim_world_build(std::shared_ptr<const GmWorldModel> model,
                         const SimWorldDocuments& documents) {
  SimWorld world;
  // The model is dereferenced at once, so it must not be null. Without residuals the mask is 0 and
  // plays() is false for every rule.
  world.residuals = model->residuals;
  world.modelled = world.residuals ? world.residuals->modelled : 0;
  world.sim_mode = model->sim_mode;
  world.rule_switch = model->rule_switch ? 1 : 0;
  world.support_source =
      std::make_shared<SupportTableSource>(sim_card_table_base(*model), model->card_effects);
  // The move empties the parameter, so the reads of model must stay above this line and later ones
  // go through world.gm().
  world.model = std::move(model);
  // The race tables are the program's own, shared for its whole run, unless the caller brings
  // other reward cells.
  world.races = std::shared_ptr<const RaceTables>(&race_tables(), [](const RaceTables*) {});
  if (!documents.race_rewards.empty()) {
    auto tables = race_tables_parse({embedded_table("races_programme.json"), documents.race_rewards,
                                     embedded_table("races_fans.json")});
    if (!tables) throw runtime_error(tables.error());
    // Replaces the shared pointer whose deleter does nothing; these tables are owned by the world
    // and its copies.
    world.races = std::make_shared<const RaceTables>(std::move(*tables));
  }
  // gm() finds the fitted odds only because world.model is already set; before that it would
  // return the default model.
  world.condition_rules = world.gm().race_model.cond;
  if (!documents.condition_odds.empty()) {
    auto odds = document_parse(documents.condition_odds, "risk cond: ");
    if (!odds) throw runtime_error(odds.error());
    world.condition_rules = condition_odds_parse(*odds);
  }
  world.race_model = read_document(documents.race_model, &gm_race_model_load);
  world.field_model = read_document(documents.field_model, &gm_field_model_load);
  world.skill_activation = read_document(documents.skill_activation, &gm_skill_act_load);
  if (!documents.pal_outings.empty()) {
    auto table = pal_outing_table_parse(documents.pal_outings);
    if (!table) throw runtime_error(table.error());
    world.pal_outings = std::move(*table);
  }
  return world;
}

}  // namespace velmor::engines
