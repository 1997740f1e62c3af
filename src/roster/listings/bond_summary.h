// The bond page: each trainee character of an account with its bond level, the points to the next
// level and how often it ran, and a summary of them all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

struct BondSources {
  // The bond points at which each level begins, level 0 first.
  std::vector<i64> thresholds;
  // Trainee card id -> display name.
  const DynValue& card_names;
  std::string active_slug;
  // The signed-in account's own data ("chara_list"), read only for the active account.
  std::function<DynValue()> live_state;
  // An account's saved state, or null.
  std::function<DynValue(const std::string& slug)> account_state;
  // This program's career records, the latest last.
  std::function<DynArray()> career_records;
  bool signed_in = false;
};

// Throws the script language's errors for records of the wrong kind, and IndexError when there are
// rows and no thresholds.
DynValue bond_summary_build(const BondSources& sources, const std::string& slug);

}  // namespace velmor::roster
