// The shopping, the items and the gear that go before a race in MANT.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

// Brings `state` up to date and answers whether the race is to be entered now. It is not after a
// stop request, or when the game refused an item and the turn has to be decided anew.
bool mant_pre_race_items(CareerRunner& runner, DynValue& state, i64 program_id, i64 current_turn);

}  // namespace velmor::career
