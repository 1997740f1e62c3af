// The shared record of the dailies: one run at a time, what it is doing, what it found, and the
// user's stop. The start-up makes one; a copy shares all of its parts.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// One line of the dailies log.
struct DailiesLogEntry {
  std::string level;
  std::string message;
  i64 time = 0;
};

struct DailiesProgress {
  std::string task;  // What the run is doing now.
  std::vector<DailiesLogEntry> log;
  DynObject results;   // The last run's chore results.
  std::string issues;  // The last run's issues, joined.
  bool running = false;
  bool finished = false;
};

struct DailiesSummary {
  DynObject attempts;             // The last attempts of Daily Races and the Legend Race.
  std::optional<DynValue> claim;  // {total_claimed, carats, errors} of the run's reward claim.
};

struct DailiesRunStatus {
  std::shared_ptr<Guarded<DailiesProgress>> progress = std::make_shared<Guarded<DailiesProgress>>();
  std::shared_ptr<Guarded<DailiesSummary>> summary = std::make_shared<Guarded<DailiesSummary>>();
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> running = std::make_shared<std::atomic<bool>>(false);

  bool stop_requested() const { return stop->load(); }
  void stop_request() const { stop->store(true); }
  bool dailies_running() const { return running->load(); }
};

// Claims the run for the caller and clears the last run's record; false while a run is under way,
// and then nothing changes.
bool dailies_run_begin(const DailiesRunStatus& status);
// The run's end: nothing is running, and the next begin may succeed.
void dailies_run_end(const DailiesRunStatus& status);
void dailies_set_chore(const DailiesRunStatus& status, std::string_view task);

}  // namespace velmor::activities
