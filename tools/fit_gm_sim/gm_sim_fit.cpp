#include "fit_gm_sim/gm_sim_fit.h"

#include "core/error.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "engines/policy_tables/master_db.h"
#include "engines/sim_data/risk_model.h"
#include "fit_gm_sim/career_watch.h"
#include "fit_gm_sim/event_fit.h"
#include "fit_gm_sim/field_fit.h"
#include "fit_gm_sim/lineage_fit.h"
#include "fit_gm_sim/pal_outing_fit.h"
#include "fit_gm_sim/practice_sim_world.h"
#include "fit_gm_sim/race_fit.h"
#include "fit_gm_sim/residual_fit.h"
#include "fit_gm_sim/reward_cell_fit.h"
#include "fit_gm_sim/risk_fit.h"
#include "fit_gm_sim/skill_book_fit.h"
#include "fit_policy/fit_pack.h"

namespace velmor::fit {
namespace {

constexpr std::string_view kTool = "fit_gm_sim";
constexpr u64 kHeldOutEvery = 5;
// The fixed rules the fitted residuals leave to the simulator: its races, drawn from the fitted
// race outcome, field and activation models, which a Grand Masters model's world needs. What the
// practice game pays for a race beyond the simulator's race rewards is in the residual rows. And
// the pal outing rows: the practice game pays each pal outing a fixed row by the card and the
// outing, which the fitted pal outing table holds.
constexpr u32 kModelledRules = engines::rule_bit::races | engines::rule_bit::pal_outing_rows;

DynObject provenance(const GmSimFitRun& run, u64 careers) {
  return DynObject{{"fitted_to", "the practice game"},
                   {"fitted_on_live_game", false},
                   {"tool", kTool},
                   {"world_seed", static_cast<i64>(run.world_seed)},
                   {"practice_world_digest", practice_world_digest(run.world_seed)},
                   {"seed", static_cast<i64>(run.seed)},
                   {"careers", static_cast<i64>(careers)}};
}

std::string bytes_of(const DynValue& document) { return json_dumps(document) + "\n"; }

std::vector<RaceObservation> observed_races(const engines::SimWorld& world,
                                            const std::vector<WatchedCareer>& careers) {
  std::vector<RaceObservation> races;
  for (const WatchedCareer& career : careers) {
    for (const WatchedRace& race : career.races) {
      if (auto seen = race_observation(world, race)) races.push_back(std::move(*seen));
    }
  }
  return races;
}

DynValue skill_activation(const Path& scratch, const DynObject& origin) {
  const auto db = engines::master_mdb_open(scratch / "master.mdb", {}, {});
  if (!db) throw runtime_error(db.error());
  return skill_activation_document(*db, origin);
}

}  // namespace

GmSimFitRun gm_sim_short_run() { return {.careers = 20, .streams = 8}; }

bool is_held_out(u64 career_index) { return career_index % kHeldOutEvery == kHeldOutEvery - 1; }

std::vector<u64> held_out_seeds(const GmSimFitRun& run) {
  std::vector<u64> seeds;
  for (u64 k = 0; k < run.careers; ++k) {
    if (is_held_out(k)) seeds.push_back(run.seed + k);
  }
  return seeds;
}

GmSimFit gm_sim_fit(const GmSimFitRun& run, const Path& scratch) {
  std::vector<u64> fitting;
  for (u64 k = 0; k < run.careers; ++k) {
    if (!is_held_out(k)) fitting.push_back(run.seed + k);
  }
  const std::vector<WatchedCareer> careers = gm_careers_watch(run.world_seed, fitting, run.threads);
  const DynObject origin = provenance(run, fitting.size());

  // The events first, then the race tables and master data, then the race model on them, then
  // what the simulator's rules with those tables leave over.
  SimDocuments documents;
  const std::map<std::string, DynValue> events = event_documents(careers, origin);
  for (const auto& [name, document] : events) documents.events.emplace(name, bytes_of(document));
  // The pal outing table from careers of its own, which feed no other document: the others are
  // fitted from careers whose deck holds no pal.
  documents.pal_outings = bytes_of(pal_outing_document(
      pal_careers_watch(run.world_seed, fitting, run.threads), provenance(run, fitting.size())));
  const engines::SimWorld bare = practice_sim_world(run.world_seed, scratch, documents);
  const DynValue skills = skill_activation(scratch, origin);
  const DynValue field = field_document(bare.race_tables(), careers, origin);
  const RaceFit races = race_model_fit(observed_races(bare, careers),
                                       skill_activation_table(skills), origin, run.threads);
  documents.skill_activation = bytes_of(skills);
  documents.field_model = bytes_of(field);
  documents.race_model = bytes_of(races.document);
  documents.race_rewards = bytes_of(race_rewards_document(bare, careers, origin));
  engines::SimWorld raced = practice_sim_world(run.world_seed, scratch, documents);
  raced.modelled = kModelledRules;
  // The condition odds next, on the turns as the simulator reads them, so that the residuals are
  // what the simulator's rules with these odds leave over.
  const RiskDocuments risk = risk_documents(raced, careers, origin, run.threads);
  documents.condition_odds = bytes_of(risk.race_risk);
  raced.condition_rules = engines::condition_odds_parse(risk.race_risk);
  documents.residuals = bytes_of(residual_document(raced, careers, origin, run.threads));
  // The other edition's world plays none of the fixed rules: its rows carry the races too.
  engines::SimWorld unruled = raced;
  unruled.modelled = 0;
  const std::string other_edition =
      bytes_of(residual_document(unruled, careers, origin, run.threads, ResidualEdition::other));

  GmSimFit fit;
  fit.documents = {{"gm_skill_act.json", documents.skill_activation},
                   {"gm_field.json", documents.field_model},
                   {"gm_race_model.json", documents.race_model},
                   {"gm_residuals_global.json", documents.residuals},
                   {"gm_residuals_other.json", other_edition},
                   {"races_rewards.json", documents.race_rewards},
                   {"lineages_global.json", bytes_of(lineages_document(careers, origin))}};
  for (const auto& [name, bytes] : documents.events) fit.documents.emplace(name, bytes);
  fit.documents.emplace("gm_pal_outings.json", documents.pal_outings);
  fit.documents.emplace("gm_race_risk.json", documents.condition_odds);
  fit.documents.emplace("gm_risk_cond.json", bytes_of(risk.condition_odds));
  const std::vector<WatchedCareer> shopping =
      gm_careers_watch(run.world_seed, fitting, run.threads, {.shopping = SkillShopping::explore});
  fit.documents.emplace("gm_skill_book.tsv",
                        skill_book_document(scratch / "master.mdb", shopping, origin));
  const engines::SimWorld fitted = practice_sim_world(run.world_seed, scratch, documents);
  const std::vector<WatchedCareer> held_out =
      gm_careers_watch(run.world_seed, held_out_seeds(run), run.threads);
  fit.held_out = forecast_measures(fitted, held_out, run.streams, run.threads);
  return fit;
}

void gm_sim_fit_write(const GmSimFit& fit, const Path& folder) {
  for (const auto& [name, bytes] : fit.documents) write_file_atomic(folder / name, bytes);
}

}  // namespace velmor::fit
