// The profile's defaults for every dailies run: take the day's free pulls, leave some banners out,
// run the story-event chores, and spend every roulette coin at once.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct FreePullSettings {
  bool free_pulls = true;
  std::vector<i64> free_pulls_off;  // Banner ids of at least 1, in stored order.
  bool event_chores = true;
  bool event_spin_all = false;
};

// Only a missing key takes its default; a stored value counts by its truthiness.
FreePullSettings free_pull_settings_read(const DynValue& settings);

}  // namespace velmor::activities
