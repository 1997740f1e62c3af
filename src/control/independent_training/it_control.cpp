/*
 * Turns a run spec into a thread running `it_runner_main`: `prepare_` makes the start record or
 * gives a reason to refuse, then the status is set, the registry place taken and the thread made.
 * `thread_lock_` guards the thread handle, while the run and its readers share the runner's handle
 * and flags.
 */
#include "control/independent_training/it_control.h"

#include "activities/independent_training/runner/it_status.h"

namespace velmor::control {

ItControl::ItControl(WorkRegistry& work, std::shared_ptr<activities::ItRunner> runner,
                     ItRunPrepare prepare)
    : work_(work), runner_(std::move(runner)), prepare_(std::move(prepare)) {}

ItControl::~ItControl() {
  it_stop_request();
  const std::lock_guard lock(thread_lock_);
  thread_.join();
}

bool ItControl::it_runner_alive() const {
  const std::lock_guard lock(thread_lock_);
  return thread_.running();
}

std::optional<std::string> ItControl::it_runner_start(activities::ItRunSpec spec) {
  const std::lock_guard lock(thread_lock_);
  if (thread_.running() || runner_->flags->runner_active.load()) {
    return "Independent Training loop already active";
  }
  // Collects a thread that has already ended, before `thread_` is assigned anew.
  thread_.join();
  if (!prepare_) return "Independent Training is not part of this build.";
  auto prepared = prepare_(*runner_, spec);
  // A refusal returns before the status, the registry and the active flag are touched here.
  if (auto* why = std::get_if<std::string>(&prepared)) return *why;
  activities::ItRunStart start = std::move(std::get<activities::ItRunStart>(prepared));
  activities::it_status_starting(runner_->handle, runner_->clock_offset_learned,
                                 runner_->clock_offset);
  auto registration =
      std::make_shared<WorkRegistration>(work_.work_register(WorkKind::IndependentTraining));
  // The record's own release runs first and the registry place is given up after it. Copies of the
  // function share one registration.
  start.release_work = [registration, inner = std::move(start.release_work)]() mutable {
    if (inner) inner();
    registration.reset();
  };
  spec_ = std::move(spec);
  // Set before the thread starts, so that the thread's own `false` is the later write.
  runner_->flags->runner_active = true;
  try {
    thread_ =
        Thread("independent-training", [runner = runner_, start = std::move(start)]() mutable {
          activities::it_runner_main(*runner, std::move(start));
          runner->flags->runner_active = false;
        });
  } catch (const Error& error) {
    runner_->flags->runner_active = false;
    return error.message();
  }
  return std::nullopt;
}

bool ItControl::it_runner_join() {
  // Held for the whole wait, so `it_runner_alive` and the dashboard status wait as well until the
  // thread ends.
  const std::lock_guard lock(thread_lock_);
  return thread_.join();
}

void ItControl::it_stop_request() { activities::it_stop_request(runner_->handle); }

DynValue ItControl::it_status_for_dashboard() const {
  return activities::it_status_json(runner_->handle, it_runner_alive());
}

bool ItControl::it_work_held() const { return runner_->flags->collect_in_progress.load(); }

}  // namespace velmor::control
