// The signed-in account's TP, and refilling it from the dashboard.
#pragma once

#include <optional>

#include "game/api/tp_refill.h"

namespace velmor::accounts {

struct AccountSystem;

// {success, tp {current, max}, carats, drinks {item_counts, tp_from_items}}
DynValue tp_balance(const game::AccountResources& resources);

struct TpRefillRequest {
  i64 amount = game::kTpPerRefill;
  bool to_full = false;
  std::string source = "auto";  // See game::tp_refill_send; anything else counts as "auto".
};

// Buys the TP, with every other game request kept out, and brings the account record up to date.
// Answers {success, used, tp, account}, or {success, detail} when nothing was bought.
DynValue tp_refill(AccountSystem& system, TpRefillRequest request);

}  // namespace velmor::accounts
