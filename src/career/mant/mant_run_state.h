// What the MANT shop and item plans keep during one career.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "career/mant/mant_turn_snapshot.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

// What the last run of a plan considered, chose and sent, and how that ended.
struct MantPlanReport {
  DynArray rows = {};
  DynArray selected = {};
  DynArray payload = {};
  DynValue status = {};
};

// What the plans have done since the career's state was last loaded.
struct MantTurnRecords {
  MantPlanReport shop;
  MantPlanReport items;
  // One object per request, with "selected", "attempt", "payload" and "result".
  DynArray exchange_records;
  DynArray item_use_records;
  bool shop_reload_needed = false;
  bool item_reload_needed = false;

  // What the game refused is not asked for again while the offers, or the turn, stay the same.
  std::vector<ShopOffer> offers_seen;
  std::set<i64> rejected_shop_items;
  std::optional<i64> shop_turn;
  std::set<i64> failed_item_ids;

  void forget_requests() {
    exchange_records.clear();
    item_use_records.clear();
    shop_reload_needed = false;
    item_reload_needed = false;
  }
};

struct MantRunState {
  MantTurnRecords since_reload;  // every state load resets it
  std::set<i64> used_once_items;
  // The last turn whose race was put off because the game refused an item.
  std::optional<i64> race_replanned_turn;
};

}  // namespace velmor::career
