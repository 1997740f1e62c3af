// The small fitted model behind some of the simulator's chance events: an objective and a
// volatility logistic model over the trainee's state, the expected stat total by turn, and the
// odds that a condition starts or ends on a turn of each kind.
#pragma once

#include <array>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

constexpr std::size_t kObjectiveFeatures = 11;
constexpr std::size_t kVolatilityFeatures = 4;

struct RiskModel {
  std::vector<double> obj_w;              // exactly kObjectiveFeatures
  std::vector<double> vol_w;              // exactly kVolatilityFeatures
  std::vector<ConditionOddsRow> cond;     // ascending by letter, entries by condition id
  std::array<double, 3> mean_stat_sum{};  // c0 + c1 t + c2 t^2
  i64 fit_files = 0;
};
// The world model's name for it.
using RaceOutcomeModel = RiskModel;

// The built-in document; "risk: ..." when it does not read.
Outcome<RiskModel> race_outcome_model_parse();
Outcome<RiskModel> race_outcome_model_parse(std::string_view text);
// The odds of a document's "cond" member; what it cannot read is left out.
std::vector<ConditionOddsRow> condition_odds_parse(const DynValue& document);

}  // namespace velmor::engines
