/*
 * Claims and releases the single dailies run, and resets the shared progress and summary for each
 * new one.
 */
#include "activities/dailies/run_status.h"

namespace velmor::activities {

bool dailies_run_begin(const DailiesRunStatus& status) {
  bool idle = false;
  // Testing and claiming are one atomic step, so of two threads that begin together only one
  // succeeds. The stop is cleared after that, so a refused begin cannot cancel a stop meant for
  // the current run.
  if (!status.running->compare_exchange_strong(idle, true)) return false;
  status.stop->store(false);
  {
    auto progress = status.progress->lock();
    progress->task.clear();
    progress->log.clear();
    progress->results = DynObject{};
    progress->issues.clear();
    progress->running = true;
    progress->finished = false;
  }
  auto summary = status.summary->lock();
  summary->attempts = DynObject{};
  summary->claim.reset();
  return true;
}

void dailies_run_end(const DailiesRunStatus& status) {
  {
    auto progress = status.progress->lock();
    progress->running = false;
    progress->task.clear();
  }
  // Released last: a new run could otherwise begin and have its progress overwritten by this end.
  status.running->store(false);
}

void dailies_set_chore(const DailiesRunStatus& status, std::string_view task) {
  status.progress->lock()->task = std::string(task);
}

}  // namespace velmor::activities
