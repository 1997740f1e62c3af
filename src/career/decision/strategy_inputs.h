// What the strategy is given for one ask, and the notes that it leaves on its decision.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "career/state/refused_commands.h"
#include "core/value/dyn_value.h"

namespace velmor::data {
struct ScorerData;
}

namespace velmor::career {

class RaceAdvisor;

struct StrategyInputs {
  // The data of the last career reply. Unity Cup and Grand Masters annotate its commands in place.
  DynValue& data;
  std::vector<RefusedCommand> failed_commands = {};  // to be avoided on this turn
  std::vector<RefusedCall> refused_scenario_calls = {};
  DynValue action_history = {};  // the career's history rows

  // Written by the strategy, even when it then fails; what it doesn't write stays as given.
  std::optional<std::string> decision_reason = {};
  std::optional<DynValue> training_eval = {};        // score by facility
  std::optional<DynValue> training_candidates = {};  // each training with its terms
  std::optional<DynValue> training_scorer_hint = {};
};

struct StrategyServices {
  const data::ScorerData& scorer_data;
  RaceAdvisor* race_advisor = nullptr;  // without one, no race is entered
};

}  // namespace velmor::career
