// What a dailies run leaves behind once its chores are done: the Daily Shop line, the day's record
// of what is done and what waits, and the account's event of the run.
#pragma once

#include <string>
#include <vector>

#include "activities/dailies/dailies_runner.h"

namespace velmor::activities {

struct AfterRun {
  const DailiesRunnerServices& services;
  DailiesRunContext& run;
  DailiesGameClient& client;
  DynObject& results;
  const std::vector<std::string>& issues;
  bool stopped = false;
};

void daily_shop_report(DailiesRunContext& run, DailiesResults& results);
void day_stamps(const AfterRun& after);
// When Team Trials will be ready again, after a run that raced.
void team_trials_ready_stamp(const AfterRun& after);
void run_account_event(const AfterRun& after);

// The change of the account state that records the day's done and held chores.
void daily_races_day_state(DynValue& state, const std::vector<std::string>& done,
                           std::vector<std::string> held, const DynObject& results,
                           const std::string& day, double now);
i64 held_open_tries_of(const DynValue& state, const std::string& day);

}  // namespace velmor::activities
