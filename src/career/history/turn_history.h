// The career's history as the dashboard tells it: one row per game action, with the trainee's
// numbers at the time and the reasons for the choice in plain words.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// Adds the row of an action that is about to be sent to "action_history", brings the turn's details
// up to date and takes a snapshot. An action that is repeated on a turn keeps one row, the newest.
void turn_history_record(CareerRunner& runner, const TurnContext& turn,
                         const StrategyStep& decision);

}  // namespace velmor::career
