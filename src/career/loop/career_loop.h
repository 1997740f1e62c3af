// What the steps between careers share: the state of one run, its waits and its reports. It belongs
// to the loop's thread.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "career/loop/career_system.h"
#include "career/start/setup_selection.h"
#include "career/start/start_refusal.h"

namespace velmor::career {

inline constexpr std::string_view kManualStop = "Manual Stop by User";
inline constexpr std::string_view kFinishedCareerOccasion = "a finished career";

enum class LoopStep {
  Between,   // on to the end-of-loop checks and the next start
  RunAgain,  // a career is open on the server: play it
  Stop,
};

// How often careers have failed since one last ended without an error.
struct FailureCount {
  i64 count = 0;
  std::optional<std::pair<i64, std::string>> last = {};  // its turn and text
};

struct CareerLoop {
  CareerSystem& system;
  StartContext& context;

  RunCareerRequest request;
  DynValue preset;
  // The state that the next career begins from; when null, the runner loads it.
  DynValue career_reply;
  // The dashboard's Setup as this run last saw it.
  SetupSelection setup = {};

  i64 careers_done = 0;
  i64 run_limit = 0;  // 0 or less: none
  FailureCount failures = {};
  i64 active_resumes = 0;  // starts that found a career open, since a step was last played
  i64 discards_in_a_row = 0;
  i64 discards_this_run = 0;
  bool replacement_due = false;  // the last career was discarded

  bool stop_requested() const { return context.slot.stop_raised(); }
  bool limit_reached() const { return run_limit > 0 && careers_done >= run_limit; }

  // These two answer false as soon as a stop is requested. Time spent paused does not count.
  bool pause_wait_between_careers();
  bool sleep_between_careers(double seconds);

  // Tells whoever listens why the run ends, with the given status or the present one.
  LoopStep stop(std::string_view reason, const DynValue& status) const;
  LoopStep stop(std::string_view reason) const;
  // Likewise, for a reason that also goes to the log and stays on the dashboard.
  LoopStep stop_with_notice(std::string_view text, const DynValue& status);

  // After a career was deleted.
  void forget_career();
  // Makes the career that is open on the server the one to play.
  void career_reload(i64 scenario_id);
  // Takes up edits to the saved preset, and the run limit with them. False when it is gone.
  bool preset_refresh();
};

// The limit for the next career. A preset's 0 does not lift a limit that the run was started with.
i64 run_limit_resolve(const DynValue& preset, i64 started_limit, i64 limit_in_force);

// Calls an optional hook, whose failure only costs a line in the log.
template <class Hook, class... Arguments>
void call_hook(std::string_view failure_prefix, const Hook& hook, const Arguments&... arguments) {
  try {
    if (hook) hook(arguments...);
  } catch (const Error& error) {
    kConsoleLog.info("{}{}", failure_prefix, error.message());
  }
}

}  // namespace velmor::career
