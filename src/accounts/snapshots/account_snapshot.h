// What the program remembers of the signed-in account from one reply to the next.
#pragma once

#include "core/json/packed_records.h"
#include "core/value/dyn_value.h"

namespace velmor::accounts {

inline constexpr i64 kMoneyItemId = 59;
inline constexpr i64 kSuccessionPointItemId = 75;
inline constexpr i64 kClockItemId = 95;

struct AccountSnapshot {
  // "tp_info", "current_money", "succession_rank_point", "difficulty_info_array" and "chara_list".
  DynValue account_data = DynObject{};
  // The trained characters on offer as parents, by "<id>"; the first record of an id stays. The
  // account's own are among them, a few hundred records that are read only when parents are chosen.
  PackedRecords trained_by_id;
  // The same by "(<lender>, <id>)" and by "<id>"; the last record of a key stays.
  DynValue trained_by_key = DynObject{};
  // The id of one of the account's own -> the card ids of it and of its ancestors.
  DynValue lineage_card_ids = DynObject{};
};

// Folds the `data` of a reply in. What the reply lacks keeps its value, and so does what was
// written before an error.
void account_snapshot_read(AccountSnapshot& snapshot, const DynValue& data);

// A reply's list of held items, under either of its names; null without one.
const DynValue& held_item_list(const DynValue& data);
// The "number" of the first row for the item, or 0.
DynValue item_list_count(const DynValue& items, i64 item_id);

}  // namespace velmor::accounts
