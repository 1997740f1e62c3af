// The dailies as the dashboard controls them: start a run on its own thread, ask it to stop, and
// read what it has published. The run holds the work registry's place for dailies while it lasts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "activities/dailies/claims/claim_flow.h"
#include "activities/dailies/dailies_runner.h"
#include "control/registry/work_registry.h"
#include "core/sync/thread.h"

namespace velmor::control {

class DailiesControl {
 public:
  using ThreadStart = std::function<void(std::string name, std::function<void()> body)>;

  DailiesControl(WorkRegistry& work, activities::DailiesRunnerServices services,
                 ThreadStart start_thread = {});
  // Stops a run that is going and waits for it.
  ~DailiesControl();
  DailiesControl(const DailiesControl&) = delete;
  DailiesControl& operator=(const DailiesControl&) = delete;

  // False when a run is already going. When no thread can be made, the run is released on this
  // thread as one stopped at once, and the failure is thrown.
  bool dailies_thread_start(const activities::DailiesRunRequest& request, bool run_social = true);
  // A run on the calling thread, without the account's social queue; false when one is going.
  bool dailies_run_here(const activities::DailiesRunRequest& request);
  void dailies_stop_request() { env_.status.stop_request(); }
  bool dailies_running() const { return env_.status.dailies_running(); }
  bool dailies_stop_asked() const { return env_.status.stop_requested(); }
  // {running, task, log, results, finished, error, claim?, last_attempts?}
  DynObject dailies_status_read() const;
  std::string dailies_task() const;
  // The reward claim of the signed-in account, now, whatever was claimed today.
  DynObject claim_rewards_manual();
  // The signed-in account's claim when it is due today, labelled with `source` ("schedule",
  // "between careers"); nothing when none was due. Its line goes to `log`.
  std::optional<DynValue> claim_rewards_due(std::string source, const activities::ClaimLog& log);
  // What a claim now is handed: the game day, the account records, the notifier, item names.
  activities::ClaimHooks claim_hooks() const;

  activities::DailiesEnv& env() { return env_; }
  const activities::DailiesRunnerServices& services() const { return services_; }

 private:
  WorkRegistry& work_;
  activities::DailiesRunnerServices services_;
  activities::DailiesEnv env_;
  ThreadGroup threads_;
  ThreadStart start_thread_;
};

}  // namespace velmor::control
