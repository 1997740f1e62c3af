// What an account's social upkeep protects and does on a visit, read from its saved settings: the
// players its own runs rely on, which the follow clean-up never touches; the item it keeps
// requested from its club; and the switches of the daily donation, team choice and reward claims.
#pragma once

#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::accounts {
class GameAccountStore;
}

namespace velmor::activities {

struct AccountVisitPlan {
  std::vector<i64> protect;  // Viewer ids, ascending, each once, never 0.
  i64 request_item = 0;      // 0: request nothing.
  bool auto_donate = false;
  bool team_auto = false;
  bool run_claim = true;

  bool operator==(const AccountVisitPlan&) const = default;
};

// The active account's settings are the live snapshot; any other account's its saved overlay.
// Never fails: malformed settings give the default plan, or read as nothing.
AccountVisitPlan account_visit_plan(const accounts::GameAccountStore& accounts,
                                    std::string_view slug, const DynValue& live_settings);

// {"auto_donate", "request_item", "team_auto", "run_claim", "protect"}, as the dashboard shows
// them.
DynValue social_settings_json(const AccountVisitPlan& plan);

}  // namespace velmor::activities
