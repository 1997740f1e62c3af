// Applying the user's stop rules. A rule that fires is written to the status as "stop_rule", where
// the steps between careers find it.
#pragma once

#include "career/turn/turn_context.h"

namespace velmor::career {

struct CareerRunner;

// Answers whether a rule ends the career now. Rules are looked at only while the trainee is free to
// choose her turn.
bool turn_stop_check(CareerRunner& runner, const TurnContext& turn);

// Fires the first "after_career" rule that the summary of a finished career meets.
void after_career_stop_check(CareerRunner& runner);

}  // namespace velmor::career
