// Independent Training as the dashboard drives it: one control block ties the runner, its shared
// status, the stop flag, the hooks of the current run and the runner thread together. The routes
// start and stop the runner, read its status, and collect a finished session by hand.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "activities/independent_training/runner/it_runner.h"
#include "activities/independent_training/runner/it_runner_main.h"
#include "control/registry/work_registry.h"
#include "core/sync/thread.h"

namespace velmor::control {

// What the run route hands the runner thread.
struct ItControlStart {
  std::string preset_name;
  DynValue options = DynObject{};
  DynValue run_request;
  i64 session_limit = 0;
  // Rebuilds the session setup from the Training tab.
  decltype(activities::ItHooks::build_session) session_builder;
  // Each banked session's report.
  std::function<void(const DynValue& report)> session_complete;
};

// The program's services that a run needs beyond the request.
struct ItControlServices {
  // The live game view of the signed-in client, made for each run and each hand collect.
  std::function<std::unique_ptr<activities::ItGameApi>()> game;
  activities::ItCycleStep cycle_step;
  // The collect step of a finished session: whether the career was banked.
  std::function<bool(activities::ItRunner& runner, activities::ItGameApi& game,
                     const DynValue& options)>
      collect_step;
  // Counts a career collected by hand toward the account's interrupted run.
  std::function<void(activities::ItRunner& runner, activities::ItGameApi& game)> hand_collect_count;
  std::function<bool()> career_running;
  std::function<void(std::string_view occasion)> veteran_locks_settle;
  // The preset of that name, normalised for a run; nothing for an empty or unknown name.
  std::function<std::optional<DynValue>(const std::string& name)> preset_for_run;
};

class ItControl {
 public:
  ItControl(WorkRegistry& work, std::shared_ptr<activities::ItRunner> runner,
            ItControlServices services);
  ~ItControl();

  DynValue it_status_snapshot() const;
  void it_runner_stop();
  // A failure text, or nothing when the thread started.
  std::optional<std::string> it_runner_start(ItControlStart start);
  double it_clock_offset() const;
  bool it_collect_busy() const;
  void it_message_set(std::string_view text);
  void it_log_push(std::string_view text);
  // Ends and banks a finished session on the calling thread; the records the runner banks meanwhile
  // go to `captured`, not to the run's hook. A failure text, or whether the career was banked.
  std::variant<std::string, bool> it_collect_now(
      const DynValue& options, const std::function<void(const DynValue&)>& captured);
  void it_hand_collect_count();
  // The collect guard of the collect route: held while a collect job runs.
  bool collect_guard_take();
  void collect_guard_release();
  // Whether the runner thread is alive.
  bool thread_alive() const;

  activities::ItRunner& runner() { return *runner_; }

 private:
  WorkRegistry& work_;
  std::shared_ptr<activities::ItRunner> runner_;
  ItControlServices services_;
  mutable std::mutex thread_lock_;
  Thread thread_;
  std::shared_ptr<std::atomic<bool>> thread_running_ = std::make_shared<std::atomic<bool>>(false);
  std::mutex hooks_lock_;
  std::function<void(const DynValue&)> session_complete_;
  mutable std::mutex collect_lock_;
  std::optional<WorkRegistration> collect_guard_;
};

}  // namespace velmor::control
