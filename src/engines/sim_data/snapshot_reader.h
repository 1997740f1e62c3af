// Reads the career state of a Grand Masters reply into the simulator's snapshot. Every field has
// a default; only a reply without "chara_info" and a support card without a place in the deck
// are refused.
#pragma once

#include <array>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/simulator/sim_snapshot.h"

namespace velmor::engines {

// `data` is the reply's data object: "chara_info", "home_info", "venus_data_set".
Outcome<SimSnapshot> sim_snapshot_from_reply(const DynValue& data);

// The exact integers of a list, in order.
std::vector<i64> read_int_list(const DynValue& list);
// Seven gains by gain slot from a "params_inc_dec_info_array".
std::array<i64, kGainSlotCount> read_gain_slots(const DynValue& list);
// A number, or a text of a sign and digits; anything else 0.
i64 lenient_int(const DynValue& value);

}  // namespace velmor::engines
