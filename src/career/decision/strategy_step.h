// The strategy's answer to a turn: the next thing to do, and why.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::career {

// Each action with the members of its `args`.
enum class StepAction : u8 {
  Idle,          // none
  Command,       // a `TurnCommand`
  Event,         // an `EventChoice`; or event_id, _event, _current_turn when there is a choice
  Race,          // program_id, current_turn
  RaceProgress,  // current_turn, phase (not in MANT), race_start_info, chara_info
  TeamRace,      // current_turn, phase
  Lessons,       // current_turn
  LivePerform,   // current_turn
  ScenarioCall,  // action, args, current_turn
  Reload,        // current_turn
  Finish,        // current_turn
};

// The action as logs and records write it: "idle", "race_progress" and so on.
std::string_view action_name(StepAction action);

struct StrategyStep {
  StepAction action = StepAction::Idle;
  DynValue args;  // an object; members that begin with "_" are not for the game
  std::string reason;
  // The step is expected to leave the turn where it is, so the stuck guard doesn't count it.
  bool first_send = false;
  // A race or a scenario operation that was chosen ahead of the training decision.
  bool scenario_step = false;
};

}  // namespace velmor::career
