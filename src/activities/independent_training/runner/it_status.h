// What the Independent Training runner tells the dashboard: the status record (the session state,
// the one-line message, counters, the session plan and a bounded log) and the run info (the
// runner's phase, its waits and banking totals). Both are shared between the runner thread and the
// dashboard's request workers, each behind its own lock, never held together.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor {
class Clock;
}

namespace velmor::activities {

// The log source of the session lines.
inline constexpr std::string_view kItSessionLogTarget = "training.independent";

// The status log keeps this many of its newest lines.
inline constexpr size_t kItStatusLogLines = 200;

// The plan of the next or current session, shown as "agenda".
struct ItPlan {
  std::string race_source;
  std::string skill_source;
  i64 races_requested = 0;
  i64 races_accepted = 0;
  i64 skills = 0;
  std::string ground;
  std::string focus;
  i64 tp = 0;
};

struct ItStatusLine {
  std::string time;  // The runner clock's local time of day, "%H:%M:%S".
  std::string detail;
};

struct ItStatus {
  bool running = false;
  std::string state = "idle";  // "idle", "running", "finished" or "unknown"
  std::string message = "Idle.";
  i64 sessions_completed = 0;
  double session_ends_at = 0;
  i64 seconds_remaining = 0;
  double session_seconds = 3000.0;
  double started_at = 0;
  bool clock_offset_learned = false;
  double clock_offset = 0;
  ItPlan agenda;
  std::vector<ItStatusLine> log;
  std::optional<bool> supported;
  std::optional<std::string> support_detail;
};

struct ItRunInfo {
  std::string phase;
  double session_started_at = 0;
  i64 wait_until = 0;
  i64 card_id = 0;
  bool parked = false;
  std::string parked_reason;
  i64 fans_banked = 0;
  i64 last_fans = 0;
  double last_banked_at = 0;
  std::string borrow_note;
  i64 scenario_id = 0;
  std::optional<i64> sessions_target;
  std::optional<i64> sessions_done_before;
  std::string source_mode;
};

using ItLogSink = std::function<void(std::string_view text)>;

// What the runner, its game wrapper and the dashboard share to report and to stop. Copies share
// every member.
struct ItRunnerHandle {
  std::shared_ptr<Guarded<ItStatus>> status = std::make_shared<Guarded<ItStatus>>();
  std::shared_ptr<Guarded<ItRunInfo>> run_info = std::make_shared<Guarded<ItRunInfo>>();
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<Guarded<ItLogSink>> log_sink = std::make_shared<Guarded<ItLogSink>>();
  // Told when the stop flag is raised, so that a waiting runner looks at it at once.
  std::shared_ptr<std::function<void()>> wake = std::make_shared<std::function<void()>>();
  std::shared_ptr<Clock> clock;

  bool stop_requested() const { return stop->load(); }
};

// Appends a line with the clock's time of day, traces it, and hands it to the log sink.
void it_status_log(const ItRunnerHandle& handle, std::string_view text);
// Sets whichever is given; the state and the message change under one lock.
void it_status_set(const ItRunnerHandle& handle, std::optional<std::string_view> state,
                   std::optional<std::string_view> phase, std::optional<std::string_view> message);
void it_status_set_message(const ItRunnerHandle& handle, std::string_view message);
// Raises the stop flag, says "Stopping after the current step…" and wakes the runner.
void it_stop_request(const ItRunnerHandle& handle);
// A fresh status and run info for a new run; the controller calls it while no runner thread runs.
void it_status_starting(const ItRunnerHandle& handle, bool clock_offset_learned,
                        double clock_offset);
// The dashboard's status object: the status, then the run info; `running` is the caller's.
DynValue it_status_json(const ItRunnerHandle& handle, bool running);
// The display form of a stored status text.
std::string it_message_reword(std::string_view text);

}  // namespace velmor::activities
