/*
 * Maps each action to the fixed word that logs and records carry.
 */
#include "career/decision/strategy_step.h"

namespace velmor::career {

std::string_view action_name(StepAction action) {
  switch (action) {
    case StepAction::Idle: return "idle";
    case StepAction::Command: return "command";
    case StepAction::Event: return "event";
    case StepAction::Race: return "race";
    case StepAction::RaceProgress: return "race_progress";
    case StepAction::TeamRace: return "team_race";
    case StepAction::Lessons: return "lessons";
    case StepAction::LivePerform: return "live_perform";
    case StepAction::ScenarioCall: return "scenario_call";
    case StepAction::Reload: return "reload";
    case StepAction::Finish: return "finish";
  }
  // Reached only by a value that is no enumerator. The switch has no default label, so a compiler
  // can warn when a new action has no name.
  return "idle";
}

}  // namespace velmor::career
