// Independent Training as the dashboard controls it: start the runner on its own thread from the
// dashboard's start record, ask it to stop, and read the status it publishes. The run holds the
// work registry's place for Independent Training while it lasts.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "activities/independent_training/it_run_spec.h"
#include "activities/independent_training/runner/it_runner.h"
#include "activities/independent_training/runner/it_runner_main.h"
#include "control/registry/work_registry.h"
#include "core/sync/thread.h"

namespace velmor::control {

// What a run needs beyond the start record: the thread's start, made by `app/`, which knows the
// game view and the session cycle; or the text that says why no run can start now.
using ItRunPrepare = std::function<std::variant<std::string, activities::ItRunStart>(
    activities::ItRunner& runner, const activities::ItRunSpec& spec)>;

class ItControl {
 public:
  ItControl(WorkRegistry& work, std::shared_ptr<activities::ItRunner> runner, ItRunPrepare prepare);
  // Stops a run that is going and waits for it.
  ~ItControl();
  ItControl(const ItControl&) = delete;
  ItControl& operator=(const ItControl&) = delete;

  // The runner's thread was started and has not ended.
  bool it_runner_alive() const;
  // An error text when no run was started.
  std::optional<std::string> it_runner_start(activities::ItRunSpec spec);
  void it_stop_request();
  // Waits for the thread to end; false when it ended with a failure.
  bool it_runner_join();
  // The dashboard's status object, with "running" from the thread itself.
  DynValue it_status_for_dashboard() const;
  // A finished career is being collected by the dashboard.
  bool it_work_held() const;

  activities::ItRunner& runner() { return *runner_; }

 private:
  WorkRegistry& work_;
  std::shared_ptr<activities::ItRunner> runner_;
  ItRunPrepare prepare_;
  mutable std::mutex thread_lock_;
  Thread thread_;
  std::optional<activities::ItRunSpec> spec_;
};

}  // namespace velmor::control
