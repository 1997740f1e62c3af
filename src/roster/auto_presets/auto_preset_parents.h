// The parents of AUTO presets, picked once per trainee and scenario for as long as the home data
// stays the same.
#pragma once

#include <map>

#include "core/sync/guarded.h"
#include "roster/parents/rejected_pairs.h"

namespace velmor::accounts {
class DashboardState;
}

namespace velmor::roster {

// Safe to use from any thread.
class AutoPresetParents {
 public:
  // Without a pick, presets get no parents.
  AutoPresetParents(const accounts::DashboardState& dashboard, AutoParentPick pick)
      : dashboard_(dashboard), pick_(std::move(pick)) {}

  // Up to two rows of "instance_id" and "card_id". A failure is logged, and gives none.
  DynArray auto_preset_parents(i64 card_id, i64 scenario_id);

 private:
  struct Picked {
    u64 generation = 0;
    std::map<std::pair<i64, i64>, DynArray> rows;
  };

  DynArray pick_rows(i64 card_id, i64 scenario_id) const;

  const accounts::DashboardState& dashboard_;
  const AutoParentPick pick_;
  Guarded<Picked> picked_;
};

}  // namespace velmor::roster
