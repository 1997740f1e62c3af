// Answering the events of a running career through the game.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

inline constexpr int kEventsPerSettling = 20;

// Answers the reply's pending events one at a time and gives the last reply. It ends early, with
// events still pending, at the limit and when the run is asked to stop.
DynValue pending_events_settle(CareerRunner& runner, DynValue reply,
                               int event_limit = kEventsPerSettling);

// Answers one event, given as event_choice_request makes it, and gives the game's reply; an empty
// object when the run is asked to stop. `state` is the reply that the event came with.
DynValue check_event_flow(CareerRunner& runner, const DynValue& request, const DynValue& state);

}  // namespace velmor::career
