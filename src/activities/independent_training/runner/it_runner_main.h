// The body of the Independent Training runner thread: it probes the game until the account can be
// read, continues a stored run of N sessions or starts a new one, hands every step to the session
// cycle until the run ends or the user stops it, and reports when nothing has moved for two hours.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "activities/independent_training/runner/it_runner.h"

namespace velmor::activities {

// One step of the session cycle, which the session code provides.
using ItCycleStep =
    std::function<ItCycleNext(ItRunner& runner, ItGameApi& game, ItRunPlan& plan,
                              const std::string& state, std::optional<double> seconds_left)>;

// What a start of the dashboard hands the thread.
struct ItRunStart {
  ItGameApi& game;
  DynValue options = DynObject{};
  DynValue run_request;
  i64 sessions = 0;  // max_sessions; a negative count counts as 0.
  ItCycleStep cycle_step;
  // Whether a normal career runs now; the queued veteran locks wait for it.
  std::function<bool()> career_running;
  // Sends the veteran locks queued during the run.
  std::function<void(std::string_view occasion)> veteran_locks_settle;
  // Leaves the work registry.
  std::function<void()> release_work;
};

// The run lock is held throughout; every way out clears the runner's flags and status.
void it_runner_main(ItRunner& runner, ItRunStart start);

// A run counter settled against the stored record of the account.
struct ItRunCounter {
  i64 total = 0;
  i64 done_before = 0;
  i64 left = 0;
  i64 target = 0;
  bool continued = false;
};
ItRunCounter it_run_counter_settle(ItRunner& runner, const std::string& viewer_key, i64 requested);

}  // namespace velmor::activities
