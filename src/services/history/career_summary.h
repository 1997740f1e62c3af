// The record that a finished career leaves in the run history.
#pragma once

#include <functional>
#include <string>

#include "services/history/run_history.h"

namespace velmor::services {

// What the runner's status doesn't know of the run.
struct RunIdentity {
  double ended_at = 0;
  std::string profile;
  std::string account;  // the slug; empty without an active account
  DynValue account_label;
  DynValue preset_name;
  DynValue preset;    // as it is stored, or null
  DynValue run_info;  // card_id, deck, deck_id, friend_card_id and forecast
  std::function<std::string(const DynValue& card_id)> trainee_name_of;
  RankLabeller rank_label_of;
};

// `status` is the runner's after the career, with its "career_summary". Throws on a number that
// cannot be read.
DynValue career_summary_build(const RunIdentity& run, const DynValue& status);

}  // namespace velmor::services
