/*
 * Starts and stops the runner thread, and collects a finished session on the calling thread.
 * `run_lock` of the runner decides who may work with it: starting holds it for the setup,
 * collecting and counting by hand for their whole step, and all of them only try it, so a busy
 * runner means a refusal and not a wait. Reports arrive at the runner's completion hook, which
 * passes them to `session_complete_`; a hand collect swaps that hook for its own and puts it back.
 */
#include "control/independent/it_control.h"

#include <algorithm>
#include <utility>

#include "core/log/log.h"

namespace velmor::control {

namespace {

constexpr Logger kLog("training.independent");
constexpr std::string_view kAlreadyActive = "Independent Training loop already active";

}  // namespace

ItControl::ItControl(WorkRegistry& work, std::shared_ptr<activities::ItRunner> runner,
                     ItControlServices services)
    : work_(work), runner_(std::move(runner)), services_(std::move(services)) {
  // The completion hook of every run hands the report to whichever hook is installed now, so
  // that a hand collect can take the reports of its own banking.
  runner_->hooks.completion = [this](const DynValue& report) {
    // Copied under the lock and called outside it, since a hook that led back to code taking
    // `hooks_lock_` would otherwise deadlock.
    std::function<void(const DynValue&)> hook;
    {
      std::lock_guard guard(hooks_lock_);
      hook = session_complete_;
    }
    if (!hook) return;
    // An `Error` from the hook is only logged, so it does not break off the run that delivered the
    // report.
    try {
      hook(report);
    } catch (const Error& error) {
      kLog.debug("independent training completion hook failed: {}", error.message());
    }
  };
}

ItControl::~ItControl() {
  // Asked before the join, which would otherwise wait for the run to end by itself.
  activities::it_stop_request(runner_->handle);
  std::lock_guard guard(thread_lock_);
  thread_.join();
}

bool ItControl::thread_alive() const {
  std::lock_guard guard(thread_lock_);
  // Reads the shared flag, not the thread: it is true from just before the thread is made until
  // its body has ended.
  return thread_running_->load();
}

DynValue ItControl::it_status_snapshot() const {
  return activities::it_status_json(runner_->handle, thread_alive());
}

void ItControl::it_runner_stop() { activities::it_stop_request(runner_->handle); }

std::optional<std::string> ItControl::it_runner_start(ItControlStart start) {
  // Taken before the checks; on a refused start this local gives the place back when the function
  // returns.
  WorkRegistration registration = work_.work_register(WorkKind::IndependentTraining);
  std::lock_guard thread_guard(thread_lock_);
  if (thread_running_->load()) return std::string(kAlreadyActive);
  {
    // The flag above covers a runner thread; this covers a hand collect, which holds the lock
    // without setting the flag.
    std::unique_lock run_lock(runner_->run_lock, std::try_to_lock);
    if (!run_lock.owns_lock()) return std::string(kAlreadyActive);
    // The clock offset is read from the old status and passed into the new one, so what was
    // learned carries over to this run. The status lock is released before `it_status_starting`
    // gets the same handle.
    double offset = 0;
    bool learned = false;
    {
      const auto status = runner_->handle.status->lock();
      offset = status->clock_offset;
      learned = status->clock_offset_learned;
    }
    activities::it_status_starting(runner_->handle, learned, offset);
    runner_->hooks.build_session = std::move(start.session_builder);
  }
  {
    std::lock_guard guard(hooks_lock_);
    session_complete_ = std::move(start.session_complete);
  }

  std::shared_ptr<activities::ItGameApi> game = services_.game();
  // Copies of `release_work` share this one optional, so the place can be given back before the
  // thread ends, and a second call finds it empty and does nothing.
  auto registration_held =
      std::make_shared<std::optional<WorkRegistration>>(std::move(registration));
  auto running = thread_running_;
  // Set before the thread exists. If it were set afterwards, a run that ended quickly could clear
  // it first, and it would then stay true with no thread.
  running->store(true);
  // A negative session limit becomes 0: -3 gives 0, while 5 stays 5. The closure below carries
  // `game` beside this record, so the game view lasts as long as the run.
  activities::ItRunStart run{.game = *game,
                             .options = std::move(start.options),
                             .run_request = std::move(start.run_request),
                             .sessions = std::max<i64>(start.session_limit, 0),
                             .cycle_step = services_.cycle_step,
                             .career_running = services_.career_running,
                             .veteran_locks_settle = services_.veteran_locks_settle,
                             .release_work = [registration_held] { registration_held->reset(); }};
  try {
    // The flag was false, so an earlier thread is at its end and this wait is short; it has to be
    // joined before `thread_` is replaced.
    thread_.join();
    thread_ = Thread("independent-training",
                     [runner = runner_, game, running, run = std::move(run)]() mutable {
                       // The destructor clears the flag however the body is left, by an exception
                       // too, and it owns a share of the flag instead of reaching through `this`.
                       struct Ended {
                         std::shared_ptr<std::atomic<bool>> running;
                         ~Ended() { running->store(false); }
                       } ended{running};
                       activities::it_runner_main(*runner, std::move(run));
                     });
  } catch (const Error& error) {
    // Takes back what was set for the thread, or the status would show a run that never began.
    running->store(false);
    runner_->handle.status->lock()->running = false;
    return std::string(error.message());
  }
  return std::nullopt;
}

double ItControl::it_clock_offset() const { return runner_->handle.status->lock()->clock_offset; }

bool ItControl::it_collect_busy() const {
  std::lock_guard guard(collect_lock_);
  return collect_guard_.has_value();
}

// Test and registration happen under one lock, so of two collect jobs asking at once only one gets
// true. That one must call `collect_guard_release`.
bool ItControl::collect_guard_take() {
  std::lock_guard guard(collect_lock_);
  if (collect_guard_) return false;
  collect_guard_.emplace(work_.work_register(WorkKind::Collect));
  return true;
}

void ItControl::collect_guard_release() {
  std::lock_guard guard(collect_lock_);
  collect_guard_.reset();
}

void ItControl::it_message_set(std::string_view text) {
  activities::it_status_set_message(runner_->handle, text);
}

void ItControl::it_log_push(std::string_view text) {
  activities::it_status_log(runner_->handle, text);
}

std::variant<std::string, bool> ItControl::it_collect_now(
    const DynValue& options, const std::function<void(const DynValue&)>& captured) {
  std::vector<DynValue> reports;
  std::function<void(const DynValue&)> kept;
  {
    std::lock_guard guard(hooks_lock_);
    // The temporary hook refers to the local `reports`, so it must be replaced before this
    // function returns.
    kept = std::exchange(session_complete_,
                         [&reports](const DynValue& report) { reports.push_back(report); });
  }
  // Stands as the answer when the run lock is not obtained, which is why that case has no branch
  // below.
  std::variant<std::string, bool> outcome = std::string(kAlreadyActive);
  {
    std::unique_lock run_lock(runner_->run_lock, std::try_to_lock);
    if (run_lock.owns_lock()) {
      if (!services_.collect_step) {
        outcome = std::string("Collecting a finished session is not available in this build.");
      } else {
        const std::unique_ptr<activities::ItGameApi> game = services_.game();
        try {
          outcome = services_.collect_step(*runner_, *game, options);
        } catch (const Error& error) {
          outcome = std::string(error.message());
        }
      }
    }
  }
  {
    std::lock_guard guard(hooks_lock_);
    session_complete_ = std::move(kept);
  }
  // Delivered in banking order, after the run lock is free and the old hook is back, so `captured`
  // may call this control again.
  for (const DynValue& report : reports) captured(report);
  return outcome;
}

void ItControl::it_hand_collect_count() {
  std::unique_lock run_lock(runner_->run_lock, std::try_to_lock);
  // While a run or a collect holds the lock, nothing is counted and the caller is not told.
  if (!run_lock.owns_lock() || !services_.hand_collect_count) return;
  const std::unique_ptr<activities::ItGameApi> game = services_.game();
  services_.hand_collect_count(*runner_, *game);
}

}  // namespace velmor::control
