// Careers from their start to the next one's, put together. Make one at start-up.
//
//   CareerSystem careers(setup);
//   careers.context.hooks.career_report = ...;
//   const DynValue answer = career_start(careers.context, request);
//   careers.career_loop_start(request, preset, answer["result"]);
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "career/loop/runner_launcher.h"
#include "career/start/start_context.h"
#include "roster/parents/borrow_gate.h"
#include "roster/veterans/auto_clean.h"
#include "roster/veterans/lock_queue.h"

namespace velmor::career {

// The refusal of a second loop while one runs.
inline constexpr std::string_view kLoopAlreadyActive = "Career runner loop already active";

// Safe to use from any thread. The members refer to one another, so it stays where it was made.
class CareerSystem {
 public:
  // Starts no thread. Throws when the race planner's tables are unusable.
  explicit CareerSystem(const CareerSetup& setup);
  // Stops the run and waits for it.
  ~CareerSystem();

  // Runs the auto-restart loop on the "career-loop" thread, beginning with the career that is open
  // on the server. `work` is released when the loop has ended. Throws when a loop is active or the
  // thread cannot start.
  void career_loop_start(RunCareerRequest request, DynValue preset, DynValue career_reply,
                         std::shared_ptr<void> work = {});
  // True from the return of career_loop_start until the loop has ended.
  bool loop_active() const { return context.slot.loop_active(); }

  // Both act on the loop's stop flag and on the run state's.
  void request_stop();
  void clear_stop();
  // Waits for the loop and the runner to end; false when one of them ended with a failure.
  bool join();

  // Sends the signed-in account's queued veteran locks. Never fails.
  void veteran_lock_queue_after(std::string_view safe_point);

  StartContext context;
  RunnerLauncher launcher;
  Guarded<roster::BorrowGateState> borrow_gate;
  // The loop notes the box at its start and every veteran that it trains.
  Guarded<roster::SessionVeterans> session_veterans;
  roster::VeteranLockQueues lock_queues;

 private:
  std::mutex starting_;
  Thread loop_thread_;
};

}  // namespace velmor::career
