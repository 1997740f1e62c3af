// An account's TP, carats and items. Spending refuses what the account cannot afford, and is
// written into the ledger.
#pragma once

#include "practice/game/call.h"

namespace velmor::practice {

int tp_at(const Account& account, i64 now);
void set_tp(Account& account, int tp, i64 now);
void spend_tp(Call& call, int amount);

int items_held(const Account& account, int item_id);
void spend_item(Call& call, int item_id, int count);

DynValue tp_view(const Account& account, i64 now);
DynValue carats_view(const Account& account);
// A list of {item_id, number}.
DynValue items_view(const Account& account);

}  // namespace velmor::practice
