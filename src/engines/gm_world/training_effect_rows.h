// The base gains of one training command of the Grand Masters scenario in master.mdb, before any
// support-card or scenario bonus.
#pragma once

#include <array>

#include "engines/common/outcome.h"
#include "engines/policy_tables/master_db.h"

namespace velmor::engines {

struct TrainingEffect {
  std::array<i64, 5> stat_gains{};  // speed, stamina, power, guts, wit
  i64 skill_points = 0;
  i64 vital = 0;  // negative: vital spent
};

Outcome<TrainingEffect> training_effect_rows(const MasterDb& db, i64 command_id);

}  // namespace velmor::engines
