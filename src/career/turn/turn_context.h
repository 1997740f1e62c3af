// What one step of a career works on, and what the steps of a career remember between them.
#pragma once

#include <optional>
#include <string>

#include "career/decision/strategy_step.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

enum class StepOutcome {
  Done,      // the decided action was carried out
  Reloaded,  // the state was read again; the next step follows at once
  Stop,      // the career is over, for the reason that last_action or last_error gives
};

// Made for every step from the state that the last one left.
struct TurnContext {
  DynValue career_state;  // the last career reply; whoever changes the career replaces it
  i64 turn = 0;
  std::optional<StepAction> action = {};  // once the step has decided
  std::string reason_text = {};

  // The state's chara_info, or null. Throws when the state is malformed.
  const DynValue& turn_info() const { return career_state.get("data").get("chara_info"); }
};

struct StepMemory {
  i64 header_turn = -1;  // the last turn whose header was logged
  i64 seen_turn = -1;
  i64 same_turn_steps = 0;  // how many further steps in a row have seen it
  bool hold = false;        // the last step was not expected to move the turn on
};

}  // namespace velmor::career
