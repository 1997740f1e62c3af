// Which of the dailies the user turned on are due at a career boundary. A chore waits for its own
// condition (enough RP; not done today) and then for a hold of 8 to 55 minutes after the reset, the
// same for one account, chore and day at every boundary, so that accounts do not all start at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct DailiesDueInput {
  std::string account_key;
  std::string day;
  std::optional<DynValue> rp_info;
  double now = 0;
  double day_start = 0;
  std::optional<DynValue> limited_shop;
  DynValue settings;
  DynValue state;
  bool claim = false;
  bool daily_races_spent = false;
  bool no_hold = false;
};

// {run, claim, held, not_ready, tt, sale?}; throws the Error of an unreadable RP or time.
DynObject dailies_between_runs(const DailiesDueInput& input);

// When Team Trials will have the RP it waits for; a reading that only grew keeps the estimate.
DynObject team_trials_ready(const std::optional<DynValue>& previous, const DynValue& rp,
                            const DynValue& rp_max, i64 target, double now);

std::optional<std::string> limited_sale_signature(const std::optional<DynValue>& limited_shop);
double chore_retry_at(const DynValue& state, std::string_view chore, const std::string& day);
// The hold of a chore after its base time, in seconds.
double dailies_hold_seconds(const std::string& account_key, std::string_view chore, double base);

// The chores' names for the log: "Team Trials" for team_trials and so on, empty for other keys.
std::vector<std::string> chore_labels(const std::vector<std::string>& keys);
// The reward collection goes before the chores.
void chore_labels_add_claim(std::vector<std::string>& labels);

}  // namespace velmor::activities
