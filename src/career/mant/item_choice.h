// Which of the items that she holds the trainee should use now, in MANT.
#pragma once

#include "career/mant/mant_config.h"
#include "career/mant/mant_run_state.h"

namespace velmor::career {

struct ItemSituation {
  const MantConfig& config;
  const MantTurnSnapshot& snapshot;
  const MantRunState& run;
  const DynValue& command;  // the chosen entry of the turn's command list, or null
  bool pre_race = false;
  i64 remaining_training_turns = 0;
};

// In the order of use, and never more of an item than is held.
ItemList choose_items(const ItemSituation& situation);

}  // namespace velmor::career
