// Which of the teams on offer to race.
#pragma once

#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct OpponentChoice {
  DynValue team_race_set_id = {};  // null when there is no team to race
  std::string reason = {};         // empty when there is nothing to tell
};

// The rule engine goes by team power, every other engine by the preset's opponent policy.
OpponentChoice team_opponent_pick(const DynValue& team_data_set, const DynValue& settings);

}  // namespace velmor::career
