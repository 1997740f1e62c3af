/*
 * Keeps counts of catalogue items, merging repeated adds into one entry that holds its first
 * place. The same type serves for stock and for wishes, and capped_by brings the two together.
 * held_items_read fills a list from the career state.
 */
#include "career/mant/item_list.h"

#include <algorithm>

#include "career/state/reply_readers.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

i64 held_count_read(const DynValue& row) {
  // The first key with a readable integer decides, even if that is 0.
  for (const std::string_view key : {"num", "current_num", "item_num"}) {
    if (const auto count = json_int(row[key])) return *count;
  }
  return 0;
}

}  // namespace

void ItemList::add(i64 item_id, i64 count) {
  const MantItem* item = mant_item_lookup(item_id);
  if (!item) return;
  // Comparing addresses is enough, as the catalogue has one row for an id. Counts of 0 or less are
  // stored as they come; count and capped_by screen them out.
  const auto found = std::ranges::find(entries_, item, &ItemEntry::item);
  if (found == entries_.end()) {
    entries_.push_back({item, count});
  } else {
    found->count = saturating_add(found->count, count);
  }
}

void ItemList::add(const ItemList& other) {
  for (const auto& [item, count] : other) add(item->item_id, count);
}

i64 ItemList::count(i64 item_id) const {
  for (const auto& [item, count] : entries_) {
    if (item->item_id == item_id) return std::max<i64>(count, 0);
  }
  return 0;
}

i64 ItemList::total(std::span<const i64> item_ids) const {
  i64 sum = 0;
  for (const i64 item_id : item_ids) sum = saturating_add(sum, count(item_id));
  return sum;
}

bool ItemList::has_any() const {
  // An entry of 0 makes the list non-empty but does not count here.
  return std::ranges::any_of(entries_, [](const ItemEntry& entry) { return entry.count > 0; });
}

ItemList ItemList::capped_by(const ItemList& held) const {
  ItemList capped;
  for (const auto& [item, wanted] : entries_) {
    const i64 count = std::min(wanted, held.count(item->item_id));
    if (count > 0) capped.entries_.push_back({item, count});
  }
  return capped;
}

std::vector<ItemEntry> ItemList::sorted_by_name() const {
  std::vector<ItemEntry> sorted = entries_;
  std::ranges::sort(sorted, {}, [](const ItemEntry& entry) { return entry.item->name; });
  return sorted;
}

ItemList held_items_read(const DynValue& state) {
  ItemList held;
  for (const DynValue& row : state["data"]["free_data_set"]["user_item_info_array"].items()) {
    // A row without a readable id becomes id 0, which the catalogue lacks, so add drops it.
    held.add(json_int(row["item_id"]).value_or(0), held_count_read(row));
  }
  return held;
}

}  // namespace velmor::career
