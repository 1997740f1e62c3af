/*
 * Decides whether the schedule starts a career loop, leaves one running or asks it to end. The
 * window state is computed first: outside a window the per-window memory is cleared, inside one a
 * running loop is only watched for the end of its rotation dwell, and with no loop running a start
 * is tried unless a user's stop or a retry hold forbids it. The result of a start feeds the
 * failure count, the hold and the dwell that later ticks read back from the runtime. A loop is
 * ended through stop_after_career, so its current career finishes first.
 */
#include "activities/schedule/window_check.h"

#include <fmt/core.h>

#include <limits>

#include "activities/schedule/window_state.h"
#include "core/error.h"
#include "core/text/numbers.h"
#include "core/value/value.h"

namespace velmor::schedule {
namespace {

// Outside a window the machine is kept awake only when the next one is not this close.
constexpr double kNearWindowSeconds = 900;
constexpr i64 kFailuresBeforeHold = 3;
constexpr i64 kRetryMinutes = 5;
constexpr i64 kSetupRetryMinutes = 30;
constexpr i64 kLeastDwellMinutes = 30;
constexpr double kDwellSpread = 61.0;

// Compared with the beginning of a failure's detail to choose the 30 minute retry. A thrown
// failure arrives as "Could not start: ..." and so gets the 5 minutes.
constexpr std::string_view kSetupProblems[] = {"nothing to run:", "the saved run setup is invalid",
                                               "the run setup carries no preset name"};

bool starts_with_setup_problem(std::string_view detail) {
  for (std::string_view problem : kSetupProblems) {
    if (detail.starts_with(problem)) return true;
  }
  return false;
}

std::string hour_minute(const LocalDateTime& time) { return format_time(time, "%H:%M"); }

i128 fails_so_far(const DynValue& value) { return py_int_wide(py_or(value, DynValue(0))); }

void outside_window(ScheduleRuntime& runtime, const DynValue& state, bool running,
                    ScheduleHost& host) {
  // These members belong to one window. window_started_key holds just the window's own values, so
  // without this reset the same window on another day would not count as newly opened and its
  // dailies would not run.
  runtime.set("rotation_swap_pending", false);
  runtime.set("rotation_until", nullptr);
  runtime.set("window_started_key", nullptr);
  runtime.set("stopped_in_window", nullptr);
  runtime.clear_start_retry();
  const DynValue& seconds = state["seconds_to"];
  const bool near = state["mode"] == DynValue("upcoming") &&
                    !(seconds.is_number() && *seconds.as_number() > kNearWindowSeconds);
  if (!near && host.environment.stamp_now) host.environment.stamp_now();
  if (running && runtime.get("loop_owned").truthy()) {
    stop_after_career_with_note(runtime, host,
                                "Window closed — stopping after this career finishes.");
    return;
  }
  if (!host.loop_running()) {
    runtime.set("loop_owned", false);
    host.stop_after_career = false;
  }
}

// A loop runs inside the window, whoever started it: only the preset rotation's dwell ends it.
void while_running(ScheduleRuntime& runtime, const DynValue& config, const LocalDateTime& now,
                   bool swap_pending, ScheduleHost& host) {
  runtime.set("consecutive_start_fails", 0);
  runtime.clear_start_retry();
  if (swap_pending || !rotation_enabled(config)) return;
  const DynValue until = runtime.get("rotation_until");
  if (!until.truthy()) return;
  if (!until.is_string()) throw type_error("fromisoformat: argument must be str");
  const auto read = iso_local_read(until.text());
  if (!read || local_before(now, *read)) return;
  runtime.set("rotation_swap_pending", true);
  stop_after_career_with_note(runtime, host,
                              "Rotation dwell elapsed — swapping preset after this career.");
}

// True while an earlier failure's hold keeps this tick from starting.
bool retry_hold(ScheduleRuntime& runtime, const DynValue& window, const LocalDateTime& now) {
  const DynValue retry = runtime.get("start_retry_at");
  if (!retry.truthy()) return false;
  if (runtime.get("window_started_key") != DynValue(window_text(window))) {
    runtime.clear_start_retry();
    return false;
  }
  const auto until = retry.is_string() ? iso_local_read(retry.text()) : std::nullopt;
  if (!until) {
    runtime.clear_start_retry();
    return false;
  }
  // An expired hold lets a start through but keeps the failure count, so one more failure sets a
  // new hold.
  if (!local_before(now, *until)) return false;
  const auto fails = attempt([&] { return fails_so_far(runtime.get("consecutive_start_fails")); });
  std::string note = fmt::format("Start failed {} times - trying again at {}",
                                 static_cast<i64>(fails.value_or(0)), hour_minute(*until));
  const DynValue last = runtime.get("last_start_result");
  if (last.is_string() && !last.text().empty()) note += ": " + last.text();
  runtime.set("note", note);
  return true;
}

void after_success(ScheduleRuntime& runtime, const DynValue& config, const LocalDateTime& now,
                   const std::string& dailies_note, ScheduleHost& host) {
  runtime.set("consecutive_start_fails", 0);
  runtime.clear_start_retry();
  runtime.set("note", dailies_note);
  if (!rotation_enabled(config)) {
    runtime.set("rotation_until", nullptr);
    return;
  }
  // The factor 61 makes 60 the largest whole number to add for a random value below 1: 0.5 gives
  // 30 + 30 = 60 minutes, 0.99 gives 30 + 60 = 90.
  const i128 dwell =
      kLeastDwellMinutes + py_int_from_float(host.environment.random() * kDwellSpread);
  runtime.set("rotation_until", iso_local_text(local_after_minutes(host.zone, now, dwell)));
}

void after_failure(ScheduleRuntime& runtime, bool runtime_flag, const LocalDateTime& now,
                   const std::string& detail, ScheduleHost& host) {
  const i128 fails_before = fails_so_far(runtime.get("consecutive_start_fails"));
  const i128 largest = std::numeric_limits<i64>::max();
  // Stops at the largest i64, so the cast below cannot overflow.
  const i128 fails = fails_before >= largest ? largest : fails_before + 1;
  runtime.set("consecutive_start_fails", static_cast<i64>(fails));
  runtime.set("note", detail.empty() ? "Could not start." : detail);
  // Equality sends the alert on the third failure in a row and not on the fourth, while the hold
  // below is renewed from the third on: after a failure at 10:00 the next try is due at 10:05, or
  // at 10:30 for a setup problem.
  if (fails == kFailuresBeforeHold) {
    host.alert("The scheduler cannot start a career",
               fmt::format("{} starts in a row failed:\n{}\nThe window is open but nothing is "
                           "running — check the game is signed in.",
                           static_cast<i64>(fails), detail),
               "error");
  }
  if (runtime_flag && fails >= kFailuresBeforeHold) {
    const i64 delay = starts_with_setup_problem(detail) ? kSetupRetryMinutes : kRetryMinutes;
    runtime.set("start_retry_at", iso_local_text(local_after_minutes(host.zone, now, delay)));
  }
}

}  // namespace

void user_stop_consume(ScheduleRuntime& runtime, const DynValue& config, const LocalZone& zone) {
  const DynValue stop = runtime.get("user_stop_at");
  if (!stop.truthy()) return;
  // Cleared before it is judged, so a stop is used once, even one that is unreadable or fell
  // outside a window.
  runtime.set("user_stop_at", nullptr);
  const auto at = stop.is_string() ? iso_local_read(stop.text()) : std::nullopt;
  if (!at) return;
  DynValue state;
  try {
    // Judged at the time of the stop, not of the tick: a stop at 11:59 in a window that closes at
    // 12:00 belongs to that window even if the tick comes later.
    state = schedule_window_state(config, *at, zone);
  } catch (const Error& error) {
    if (error.kind() == "TypeError" || error.kind() == "ValueError") return;
    throw;
  }
  if (state.is_object() && state["should_run"].truthy()) {
    runtime.set("stopped_in_window", window_key(state));
  }
}

// Identifies a window by its settings: s 540 and e 720 without a preset give "540|720|". A missing
// s or e reads None.
std::string window_text(const DynValue& window) {
  const auto part = [&](std::string_view key) {
    return window.is_object() && window.contains(key) ? py_str(window[key]) : std::string("None");
  };
  const DynValue& preset = window.is_object() ? window["preset"] : DynValue::null();
  return fmt::format("{}|{}|{}", part("s"), part("e"), preset.truthy() ? py_str(preset) : "");
}

std::string window_key(const DynValue& state) {
  return fmt::format("{}@{}", window_text(state["window"]), py_str(state["ref"]));
}

bool rotation_enabled(const DynValue& config) {
  if (!config.is_object()) return false;
  const DynValue& order = config["random_order"];
  return order.is_object() && order["enabled"].truthy() && order["presets"].truthy();
}

// Cuts at the first separator only: "ValueError: bad hour: 25" becomes "bad hour: 25".
std::string error_message_tail(std::string_view text) {
  const size_t colon = text.find(": ");
  return std::string(colon == std::string_view::npos ? text : text.substr(colon + 2));
}

bool loop_owned_and_running(const ScheduleRuntime& runtime, const ScheduleHost& host) {
  return runtime.get("loop_owned").truthy() && host.loop_running();
}

void stop_after_career_with_note(ScheduleRuntime& runtime, ScheduleHost& host,
                                 std::string_view note) {
  host.stop_after_career = true;
  if (!note.empty()) runtime.set("note", note);
}

void schedule_window_check(ScheduleRuntime& runtime, bool runtime_flag, const DynValue& config,
                           const LocalDateTime& now, i64 instant, ScheduleHost& host) {
  const DynValue state = schedule_window_state_at(config, now, instant, host.zone);
  // Read before the stops are taken again below. In the reverse order a stop could be noted and
  // end the runner between the two calls, and the window would start the loop again.
  const bool running = host.loop_running();
  // The tick took the stops noted before it began. A Stop that came while the tick ran is noted
  // before the runner is asked to end, so one that has ended the runner is found here, and the
  // window does not start again what the user has just stopped.
  user_stop_consume(runtime, config, host.zone);
  if (!state["should_run"].truthy()) return outside_window(runtime, state, running, host);

  const DynValue window = state["window"];
  const DynValue stopped = runtime.get("stopped_in_window");
  // A mark from another window is forgotten. One for this window ends the tick when no loop runs;
  // with a loop running the tick goes on and the mark stays.
  if (stopped.truthy() && stopped != DynValue(window_key(state))) {
    runtime.set("stopped_in_window", nullptr);
  } else if (stopped.truthy() && !running) {
    runtime.set("note",
                "Stopped by you in this window - the schedule starts again at the next window.");
    return;
  }

  const bool swap_pending = runtime.get("rotation_swap_pending").truthy();
  if (running) {
    // Withdraws a stop request left by a break or an outage; a pending swap needs it until the
    // loop has ended.
    if (!swap_pending) host.stop_after_career = false;
    return while_running(runtime, config, now, swap_pending, host);
  }
  if (swap_pending) runtime.set("rotation_swap_pending", false);
  host.stop_after_career = false;
  if (runtime_flag && retry_hold(runtime, window, now)) return;

  const std::string text = window_text(window);
  // The key is written after a start attempt, so a retry in the same window does not run the
  // dailies again.
  const bool first = runtime.get("window_started_key") != DynValue(text);
  std::string dailies_note;
  if (first && config.is_object() && config["run_dailies_at_window_start"].truthy()) {
    const double before = host.environment.now();
    if (const auto skipped = host.scheduled_dailies())
      dailies_note = "Dailies skipped: " + *skipped;
    // The dailies can take long, so the window is judged again at the tick's instant plus the time
    // they took: 20 minutes from 11:50 give 12:10, past a 12:00 close. Adding to instant keeps
    // this right for a fixed time too.
    const i64 later = instant + static_cast<i64>((host.environment.now() - before) * 1e6);
    const DynValue again =
        schedule_window_state_at(config, host.zone.from_utc(later), later, host.zone);
    if (!again["should_run"].truthy() || !again.contains("window") ||
        window_text(again["window"]) != text) {
      runtime.set("window_started_key", text);
      runtime.set("loop_owned", false);
      runtime.set("note", "The window closed while the dailies ran - no career started" +
                              (dailies_note.empty() ? "" : " (" + dailies_note + ")"));
      return;
    }
  }

  StartOutcome outcome;
  try {
    outcome = host.scheduled_start(window);
  } catch (const Error& error) {
    outcome = {false, "Could not start: " + error_message_tail(error.display())};
  }
  // Set after a failure too, as retry_hold drops a hold whose window differs from this key.
  runtime.set("window_started_key", text);
  runtime.set("loop_owned", outcome.success);
  runtime.set("last_start_result", outcome.detail);
  if (outcome.success) return after_success(runtime, config, now, dailies_note, host);
  after_failure(runtime, runtime_flag, now, outcome.detail, host);
}

}  // namespace velmor::schedule
