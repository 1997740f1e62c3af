// So many of each item of MANT: what the trainee holds, or what is to be used.
#pragma once

#include <span>
#include <vector>

#include "career/mant/item_catalogue.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

struct ItemEntry {
  const MantItem* item;  // never null
  i64 count;
};

// One entry per item, in the order in which the items were first added.
class ItemList {
 public:
  // An id that the catalogue lacks adds nothing.
  void add(i64 item_id, i64 count = 1);
  void add(const ItemList& other);

  // Never below 0.
  i64 count(i64 item_id) const;
  i64 total(std::span<const i64> item_ids) const;
  bool has(i64 item_id) const { return count(item_id) > 0; }
  bool has_any() const;

  // The part of this list that `held` covers, without entries of 0.
  ItemList capped_by(const ItemList& held) const;
  std::vector<ItemEntry> sorted_by_name() const;

  bool empty() const { return entries_.empty(); }
  i64 size() const { return std::ssize(entries_); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<ItemEntry> entries_;
};

// The items that a career state says the trainee holds. What is malformed is skipped.
ItemList held_items_read(const DynValue& state);

}  // namespace velmor::career
