// Booking what was offered, bought and used on a turn of MANT in the run's status.
#pragma once

#include <string>
#include <vector>

#include "career/mant/mant_session.h"

namespace velmor::career {

struct CareerRunner;

struct ItemCounts {
  i64 bought = 0;
  i64 used = 0;
};

// It refers to the runner's career.
MantSession mant_session_of(CareerRunner& runner);

// Shows the shop's offers and the items held in the turn's details. A state without the shop's data
// shows those of the turn before.
void item_shop_record(CareerRunner& runner, const DynValue& state, i64 turn);

// Adds the counts to the status, and the items of the MantRunState's records to the turn's details.
void item_purchase_record(CareerRunner& runner, i64 turn, ItemCounts counts);

// For each exchange that went through, "Coins: 300 -> 225" and the names of its items.
std::vector<std::string> items_bought_list(const DynArray& exchange_records);
// The name of each unit of one use, if that went through.
std::vector<std::string> items_used_list(const DynValue& use_record);

}  // namespace velmor::career
