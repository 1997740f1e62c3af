// The steps of buying and using items on a turn of MANT, and of booking what came of it.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;

struct ItemCounts {
  i64 bought = 0;
  i64 used = 0;
};

// Runs the shop plan and then the item use plan for the chosen entry of the turn's command list.
// Both send their own requests, leave their records in the MantRunState and bring `state` up to
// date. Never fails.
ItemCounts mant_plans_run(CareerRunner& runner, DynValue& state, const DynValue& chosen_command);

// Shows the shop's offers and the items held in the turn's details.
void item_shop_record(CareerRunner& runner, const DynValue& state, i64 turn);

// Adds the counts to the status, and the items of the MantRunState's records to the turn's details.
void item_purchase_record(CareerRunner& runner, i64 turn, ItemCounts counts);

}  // namespace velmor::career
