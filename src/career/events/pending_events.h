// Reading the events that a career reply holds for the trainee to answer.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

// Whether the reply's data lists an event in unchecked_event_array.
bool unchecked_events_get(const DynValue& reply);

// The first of the pending events; an empty object in place of a falsy one.
DynValue first_pending_event(const DynValue& events);

// Whether the event has fewer than two options, so that there is nothing to decide.
bool event_single_choice(const DynValue& event);

// 0 when the event has no readable id.
i64 event_id_of(const DynValue& event);

// The request that check_event_flow takes for an event. With nothing to decide it is the finished
// choice {"event_id", "chara_id", "choice_number": 0, "current_turn"}; otherwise
// {"event_id", "_event", "_current_turn"}.
DynValue event_choice_request(const DynValue& event, const DynValue& turn);

}  // namespace velmor::career
