// The shopping that goes before a command in MANT.
#pragma once

#include "career/mant/item_phase.h"

namespace velmor::career {

// Buys and uses items for the chosen entry of the turn's command list, books what came of it and
// brings `state` up to date.
ItemCounts mant_shop_phase(CareerRunner& runner, DynValue& state, const DynValue& chosen_command);

// These file one of the MantRunState's records in the career's log.
void item_buy_attempt_record(CareerRunner& runner, const DynValue& state, const DynValue& exchange);
void item_use_attempt_record(CareerRunner& runner, const DynValue& state, const DynValue& use);

}  // namespace velmor::career
