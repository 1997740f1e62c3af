/*
 * Carries out the waits, reports and state changes that the steps between two careers share, all
 * on one CareerLoop. The long wait is cut into short sleeps with a pause check before each, and
 * both waits pass a stop on through their result. The stop variants end in the one that calls the
 * bot-stopped hook, and answer Stop for the caller to hand back. Refreshing the preset also works
 * out the run limit again, from the limit the run was started with and the one in force.
 */
#include "career/loop/career_loop.h"

#include "career/start/account_view.h"
#include "career/start/run_preset.h"
#include "core/scope_exit.h"

namespace velmor::career {
namespace {

constexpr double kPausePoll = 0.5;
constexpr double kSleepStep = 1;

}  // namespace

bool CareerLoop::pause_wait_between_careers() {
  if (stop_requested() || !context.run_state.pause_requested()) return !stop_requested();
  log_print("[*] Run loop paused between careers — waiting for resume.");
  const auto& parked = context.hooks.parked;
  if (parked) parked(true);
  // Covers both ways out, a resume and a stop during the pause, so that parked(false) follows
  // parked(true).
  ScopeExit unpark([&] {
    if (parked) parked(false);
  });
  while (context.run_state.pause_requested()) {
    if (!context.slot.sleep(context.clock, kPausePoll)) return false;
  }
  log_print("[*] Run loop resumed.");
  return true;
}

bool CareerLoop::sleep_between_careers(double seconds) {
  // Only whole steps are slept: for 2.5 seconds, left goes 2.5, 1.5, 0.5, which makes three
  // sleeps.
  for (double left = seconds; left > 0; left -= kSleepStep) {
    if (!pause_wait_between_careers() || !context.slot.sleep(context.clock, kSleepStep)) break;
  }
  return !stop_requested();
}

LoopStep CareerLoop::stop(std::string_view reason, const DynValue& status) const {
  call_hook("[webhook] the bot-stopped report was not sent: ", context.hooks.bot_stopped_report,
            reason, status);
  return LoopStep::Stop;
}

LoopStep CareerLoop::stop(std::string_view reason) const {
  return stop(reason, system.launcher.runner_status_at_now());
}

LoopStep CareerLoop::stop_with_notice(std::string_view text, const DynValue& status) {
  console_line(text);
  system.launcher.runner_set_end(text);
  return stop(text, status);
}

// careers_done and the discard counters survive, as they count across careers.
void CareerLoop::forget_career() {
  failures = {};
  active_resumes = 0;
  career_reply = {};
}

void CareerLoop::career_reload(i64 scenario_id) {
  context.api.scenario_select(scenario_id);
  career_reply = context.api.load_career();
  active_career_summary(context, career_reply);
}

bool CareerLoop::preset_refresh() {
  auto saved = preset_with_run_deck(context, preset, request);
  if (!saved) return false;
  preset = std::move(*saved);
  if (!request.run_limit_locked) {
    run_limit = run_limit_resolve(preset, request.dev_run_limit, run_limit);
    system.launcher.run_progress_set(careers_done, run_limit);
  }
  return true;
}

i64 run_limit_resolve(const DynValue& preset, i64 started_limit, i64 limit_in_force) {
  const DynValue* stored = preset.find("dev_run_limit");
  const auto limit = stored ? attempt([&] { return py_int_or_zero(*stored); }) : std::nullopt;
  if (!limit) return limit_in_force;
  if (*limit > 0) return *limit;
  if (started_limit <= 0) return 0;
  // Logged only when the limit really falls back. Started with 5 and since raised to 8, a preset
  // of 0 gives 5 and the message; at the next refresh 5 is in force and nothing is logged.
  if (limit_in_force != started_limit) {
    kConsoleLog.info(
        "[RUN LIMIT] The preset says 0 (run forever) but this run was started with a limit of {0}. "
        "Keeping {0} - set the preset's Auto Restart count to 0 and restart the run if you really "
        "want an endless session.",
        started_limit);
  }
  return started_limit;
}

}  // namespace velmor::career
