// Getting the career's state from the game again. A state is a whole reply: its "data" member holds
// chara_info, home_info and the scenario's data sets.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

enum class PendingEvents { Settle, Leave };

// Rides out short outages, an expired session and a refusing network, and asks for the game's hard
// reset when all else has failed. Throws at once when the user asks for a stop.
DynValue career_state_load(CareerRunner& runner, PendingEvents events = PendingEvents::Settle);

// The reply itself when it brings no event, else the reply to the last of them.
DynValue with_events_settled(CareerRunner& runner, DynValue reply);

// Makes a whole state of a reply that may hold only a part of one, with what `previous` knew or
// else by a reload, and settles the events that it brings.
DynValue command_reply_settle(CareerRunner& runner, const DynValue& previous, DynValue reply);

// Lifts the members of data.single_mode_load_common into data, unless data has its own chara_info.
DynValue load_reply_flatten(DynValue reply);

// Signs in again after the session expired, and answers whether that worked. It is tried at most
// once in half an hour, because the user may be playing on another device.
bool mid_career_relogin(CareerRunner& runner);

enum class LivenessVerdict { Alive, Finished, Unknown };

// What has become of a career whose finish the game refused.
LivenessVerdict post_finish_liveness_check(CareerRunner& runner);

}  // namespace velmor::career
