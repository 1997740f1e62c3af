// The running style of a race: which one is wanted, and asking the game for it.
#pragma once

#include "career/racing/race_target.h"

namespace velmor::career {

struct StyleRequest {
  i64 style = 0;
  std::string note = {};   // why the trainee's aptitudes moved it away from the preset's
  bool scheduled = false;  // the preset's tactic_actions name it for this turn
  bool started = false;    // the race is under way, so it is too late for a change
};

StyleRequest style_request_for(const CareerRunner& runner, const RaceTarget& race,
                               const DynValue& state);

// Changes the style when the game has another, and announces the entered race. A refusal leaves the
// game's style. Answers the reply that the race goes on from.
DynValue running_style_set(CareerRunner& runner, const RaceTarget& race, DynValue entry_reply,
                           const StyleRequest& request);

}  // namespace velmor::career
