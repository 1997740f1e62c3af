// The race-risk document and its condition odds, fitted to practice careers: by the letter of the
// kind of turn the simulator made of each watched turn, how often a condition the trainee lacked
// began and one she had ended; and the expected stat total by turn, a quadratic in the turn.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "engines/simulator/sim_tables.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

struct RiskDocuments {
  DynValue race_risk;       // gm_race_risk.json
  DynValue condition_odds;  // gm_risk_cond.json
};

// `provenance` is merged into both.
RiskDocuments risk_documents(const engines::SimWorld& world,
                             const std::vector<WatchedCareer>& careers, const DynObject& provenance,
                             int threads);

}  // namespace velmor::fit
