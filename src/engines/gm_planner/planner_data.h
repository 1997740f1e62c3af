// The planner data of the Grand Masters live race rules: a table of race rows and a document kept
// outside the program, in the folder that VELMOR_GM_PLANNER_DATA names. It is loaded once per run,
// on first use, and only when live rules are asked for; a failed load stays failed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "platform/files.h"

namespace velmor::engines {

struct PlannerData {
  std::vector<DynValue> race_rows;
  DynValue document;
};

// The live race rules' options: live rules are asked for when `mode` is exactly 1 and `live` is
// set.
struct LiveRulesOptions {
  std::map<std::string, DynValue> entries;
  i64 count = 3;
  u8 mode = 1;
  bool second = true;
  bool third = false;
  bool live = true;
};

// The load from a planner folder (the folder itself when it holds the race rows, else its "data").
Outcome<PlannerData> planner_data_read(const Path& named_folder);
// The one value of the run, loaded on first use from VELMOR_GM_PLANNER_DATA.
const Outcome<PlannerData>& planner_data();

// The options back when they do not ask for live rules or the planner data loaded; otherwise the
// load's error.
Outcome<LiveRulesOptions> live_rules_data_check(LiveRulesOptions options);

}  // namespace velmor::engines
