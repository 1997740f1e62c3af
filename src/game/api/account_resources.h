// What the client remembers of an account's wallet from the game's replies.
#pragma once

#include <map>

#include "core/value/dyn_value.h"

namespace velmor::game {

struct AccountResources {
  // Each is null until a reply has carried it.
  DynValue tp_info;    // current_tp, max_tp, max_recovery_time
  DynValue rp_info;    // current_rp, max_rp
  DynValue coin_info;  // fcoin (free carats), coin (paid carats)
  DynValue common_define;
  // The last limited sale that a reply announced (limited_shop_info): open_flag, open_count, ...
  DynValue limited_shop;
  std::map<i64, i64> items;  // Item id -> the number held.

  i64 item_count(i64 item_id) const;
  i64 free_carats() const;
  i64 paid_carats() const;
};

// Takes over the four records and the item rows that the `data` of a reply carries.
void resource_info_merge(AccountResources& resources, const DynValue& data);

// Raises the item counts to the largest found anywhere in `data`. The alarm clocks are set outright
// from its "item_list".
void item_counts_absorb(AccountResources& resources, const DynValue& data);

}  // namespace velmor::game
