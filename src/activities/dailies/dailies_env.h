// What every dailies run of the process shares, and what the chores of one run leave behind.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/dailies/day_notices.h"
#include "activities/dailies/run_status.h"

namespace velmor::activities {

// Whether a chore refused with this code (or none) is under maintenance.
using MaintenanceTest = std::function<bool(std::optional<i64> code)>;
// The game's own rule: 101, 901 to 961, 965, 967 and 991; never without a code.
bool maintenance_code_rule(std::optional<i64> code);

struct DailiesEnv {
  // Held by a run from its first step to its last, and by an account visit's chores: every other
  // member is read and changed under it.
  std::mutex lock;
  // The profile folder; without it no Daily Races day file is kept.
  std::optional<std::filesystem::path> base_folder;
  std::optional<std::filesystem::path> master_mdb_path;
  DayNoticesRegistry day_notices;
  DailiesRunStatus status;
  i64 refused_episodes = 0;  // Story episodes the game refused today.
  std::map<std::pair<i64, std::string>, u64> race_list_refusals;
  MaintenanceTest maintenance_test = maintenance_code_rule;
};

struct DailiesResults {
  // One entry per chore that ran: free_pulls, team_trials, daily_races, legend_races,
  // event_chores; the runner adds daily_shop.
  DynObject results;
  std::vector<std::string> issues;
  // The Daily Shop tally of the run.
  std::vector<i64> bought;
  std::vector<std::pair<i64, i64>> spent;  // (currency item, amount), in order of first use.
  i64 passes = 0;
  bool short_of_currency = false;
};

}  // namespace velmor::activities
