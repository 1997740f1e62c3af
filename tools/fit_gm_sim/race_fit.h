// The race outcome model of the practice game, fitted by maximum likelihood on the places the
// trainee took in the watched races, with the finishing-margin and skill-activation models on
// top of it; and the skill activation table, which comes from master.mdb alone.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "engines/gm_race/race_model.h"
#include "engines/policy_tables/master_db.h"
#include "fit_gm_sim/race_observation.h"

namespace velmor::fit {

struct RaceFit {
  engines::GmRaceModel model;
  DynValue document;  // gm_race_model.json
  double mean_log_likelihood = 0;
  // On the races it was fitted to: the share won, the share the model gives, the steps it took.
  double win_share = 0;
  double forecast_win_share = 0;
  int iterations = 0;
};

// `table` says where each skill can fire (for the activation model); `provenance` is merged
// into the document.
RaceFit race_model_fit(const std::vector<RaceObservation>& races,
                       const engines::SkillActTable& table, const DynObject& provenance,
                       int threads);

// gm_skill_act.json: every skill of master.mdb with its passive flag and where it can fire.
DynValue skill_activation_document(const engines::MasterDb& db, const DynObject& provenance);
engines::SkillActTable skill_activation_table(const DynValue& document);

}  // namespace velmor::fit
