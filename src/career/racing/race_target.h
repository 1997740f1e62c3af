// The race of a turn, and what all the steps of a race share.
#pragma once

#include <string>

#include "career/runner/state_reload.h"
#include "core/error.h"

namespace velmor::data {
struct RaceMap;
}

namespace velmor::career {

// The value of is_short that asks for a race without its playback.
inline constexpr i64 kShortRace = 1;

struct RaceTarget {
  i64 program_id = 0;
  i64 turn = 0;
  PendingEvents events = PendingEvents::Leave;  // what becomes of the events on the way
};

// One running of a race: the reply that told its result, and the trainee's place.
struct RaceRun {
  DynValue reply;
  i64 rank = 0;
};

const data::RaceMap& race_map_of(const CareerRunner& runner);

// The reply, after its events when they are to be settled.
DynValue settle_race_events(CareerRunner& runner, const RaceTarget& race, DynValue reply);

// The game answered that the step is behind it already.
bool is_already_done(const Error& error);

// An empty object when the reply has none. Throws when the reply is malformed.
const DynValue& reply_chara_info(const DynValue& reply);

}  // namespace velmor::career
