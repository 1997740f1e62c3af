// What each Potential Level costs in items. Trainees share their costs in groups.
#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include "platform/types.h"

namespace velmor::roster {

struct TalentCost {
  i64 category = 0;
  i64 item_id = 0;
  i64 count = 0;
};

struct TalentUpgradeGroups {
  std::map<i64, std::map<i64, std::vector<TalentCost>>> groups;  // By group, then by level.
  std::map<i64, i64> cards;                                      // Trainee card -> group.
};

// Reads the data folder under `base` anew. What cannot be read is left out.
TalentUpgradeGroups talent_upgrade_groups(const std::filesystem::path& base);

}  // namespace velmor::roster
