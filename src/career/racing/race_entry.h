// Entering a race, and what follows when the game refuses the entry.
#pragma once

#include "career/racing/race_target.h"

namespace velmor::career {

struct RaceEntry {
  bool entered = false;
  DynValue reply;             // that of the entry; without one, the state to decide anew from
  DynValue start_reply = {};  // set when the entry proved to be there already by starting the race
};

// Whether the trainee has the fans that the race asks for. If not, it is set aside for the turn.
bool race_fans_check(CareerRunner& runner, const RaceTarget& race, const DynValue& state);

// Throws CareerBlocked when the game keeps refusing a race that it also insists on.
RaceEntry race_entry_recover(CareerRunner& runner, const RaceTarget& race, const DynValue& state);

}  // namespace velmor::career
