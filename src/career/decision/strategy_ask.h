// One ask of the strategy: everything that its steps read and write, in one place.
#pragma once

#include <string>

#include "career/decision/strategy_context.h"
#include "career/decision/strategy_inputs.h"
#include "career/decision/strategy_step.h"

namespace velmor::career {

struct StrategyAsk {
  StrategyContext& context;
  const StrategyServices& services;
  StrategyInputs& inputs;
  const DynValue& preset;
  const DynValue& chara_info;  // of the reply; an empty object when it has none
  bool first_ask = false;

  const DynValue& data() const { return inputs.data; }
};

// A step that has no argument but the turn.
StrategyStep step_on_turn(StepAction action, DynValue turn, std::string reason);

// The step that answers the first of the pending events.
StrategyStep event_choice_read(const DynValue& chara_info, const DynValue& events);

// The step that takes up a race that has been entered.
StrategyStep resume_race_step(DynValue turn, DynValue race_start_info, const DynValue& chara_info);

StrategyStep race_step(i64 program_id, DynValue turn, std::string reason);

// The step that says that there is nothing to do.
StrategyStep no_action_step();

}  // namespace velmor::career
