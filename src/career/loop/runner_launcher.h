// Plays one career at a time on the "career-runner" thread, with the program's one runner.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "career/start/career_setup.h"
#include "core/sync/thread.h"

namespace velmor::roster {
class SkillListRebuilder;
}

namespace velmor::career {

struct CareerSetup;
struct StartContext;

// Safe to use from any thread.
class RunnerLauncher {
 public:
  // Throws when the race planner's tables are unusable.
  RunnerLauncher(StartContext& context, const CareerSetup& setup);
  ~RunnerLauncher();

  // Plays the career that is open on the server, from `career_reply` when that holds its state.
  // Throws when a career is being played, or when this one cannot be set up.
  void runner_start(DynValue preset, DynValue career_reply, const RunOptions& options);
  // Waits for the career to end; false when its thread ended with a failure.
  bool join();

  DynValue runner_status_at_now() const;
  // Leaves why the run ends as the status's "last_error".
  void runner_set_end(std::string_view text);
  void run_progress_set(i64 runs_completed, i64 run_limit);
  void runner_note_discarded();

 private:
  void install_hooks(const std::string& preset_name);

  StartContext& context_;
  std::unique_ptr<roster::SkillListRebuilder> skill_lists_;
  std::unique_ptr<CareerRunner> runner_;
  std::mutex starting_;  // guards the thread, and the runner while no thread has it
  Thread thread_;
};

}  // namespace velmor::career
