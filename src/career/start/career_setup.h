// Setting the runner up for one career: first from the preset, then from the career's own state.
#pragma once

#include "career/start/run_request.h"

namespace velmor::career {

struct CareerRunner;

struct RunOptions {
  i64 max_steps = kDefaultMaxSteps;
  double started_at = 0;  // by the career clock
  bool burn_clocks = false;
  bool save_report = false;
};

// The preset with every default that the steps of a career rely on. Throws for one that cannot be
// played.
DynValue run_settings_build(DynValue preset, i64 scenario_id);

// Forgets the last career and marks the status as running. Sends nothing; when it throws, the
// status is as it was.
void career_start_run(CareerRunner& runner, DynValue preset, const RunOptions& options);

// What depends on the trainee: her profile, the races that she has run, and those that she will.
void career_take_up(CareerRunner& runner, const DynValue& state);

}  // namespace velmor::career
