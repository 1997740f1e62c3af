// What the MANT shop and item plans keep during one career.
#pragma once

#include <set>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::career {

// What the plans have done since the career's state was last loaded.
struct MantTurnRecords {
  // One object per request, with "selected", "attempt", "payload" and "result".
  DynArray exchange_records;
  DynArray item_use_records;
  bool shop_reload_needed = false;
  bool item_reload_needed = false;
};

struct MantRunState {
  MantTurnRecords since_reload;  // every state load resets it
  std::set<std::string> used_once_items;
};

}  // namespace velmor::career
