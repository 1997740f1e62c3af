// From one turn to the next: goals are judged, and the new turn is dealt.
#pragma once

#include "practice/career/play.h"

namespace velmor::practice {

// Ends the command that used up the turn: the career moves to the scenario's interlude, to the next
// turn or to its end.
void end_command(Play& play, int command_id);
// For a scenario whose interlude is over.
void end_turn(Play& play);
void begin_turn(Play& play);

// The trainee receives her ancestors' sparks: all of them at the start, later each by chance.
void inherit(Play& play, int chance);

}  // namespace velmor::practice
