#include "career/loop/auto_restart_loop.h"

#include <algorithm>

#include "career/loop/after_career.h"
#include "career/loop/loop_end.h"
#include "career/loop/next_start.h"
#include "career/loop/stop_rule_hit.h"
#include "career/recovery/career_abandon.h"
#include "career/recovery/career_recover.h"
#include "career/start/career_clock.h"
#include "career/start/parents_check.h"
#include "core/time/clock.h"
#include "roster/veterans/veteran_box.h"

namespace velmor::career {
namespace {

constexpr i64 kMostSteps = 3000;

i64 step_limit_of(const RunCareerRequest& request) {
  return request.max_steps == 0 ? kDefaultMaxSteps
                                : std::clamp<i64>(request.max_steps, 1, kMostSteps);
}

// A career that is resumed rather than started has no note of the box at its start. The box as
// the loop begins serves as well: the career is still open, so its finish has left nothing there.
void veteran_marker_fill(CareerLoop& loop, const roster::VeteranBox& box) {
  i64 highest = 0;
  for (const auto& [id, veteran] : box.records) {
    if (!is_temporary_copy(veteran)) highest = std::max(highest, id);
  }
  auto note = loop.context.note.lock();
  if (!note->veteran_marker && highest > 0) {
    note->veteran_marker = VeteranMarker{loop.request.card_id, highest};
  }
}

void veteran_box_note(CareerLoop& loop) {
  const auto box = roster::account_veteran_box(loop.context.api);
  if (!box) return;
  veteran_marker_fill(loop, *box);
  loop.system.session_veterans.lock()->baseline_ids = roster::veteran_ids_of(*box);
}

void loop_begin(CareerLoop& loop) {
  loop.setup = setup_of_request(loop.request);
  loop.setup.overlay(setup_selection_read(loop.context.settings.get("selection")));
  loop.run_limit = loop.request.dev_run_limit;
  loop.system.launcher.run_progress_set(0, loop.run_limit);
  veteran_box_note(loop);
  unrecorded_finish_settle(loop);
}

void event_options_from_preset(RunCareerRequest& request, const DynValue& preset) {
  request.is_boost = preset["event_boost"].truthy();
  request.use_tp = request.is_boost ? kBoostedStartTp : kStartTp;
  request.difficulty = py_int_or_zero(preset["difficulty"]);
  request.difficulty_id = request.difficulty > 0 ? kEventDifficultyId : 0;
}

// False when the run ends before the career does.
bool career_play(CareerLoop& loop) {
  StartContext& context = loop.context;
  const RunOptions options{
      .max_steps = step_limit_of(loop.request),
      .started_at = career_clock_start(context.settings, context.clock.now(), false),
      .burn_clocks = loop.request.burn_clocks,
      .save_report = loop.request.save_report};
  try {
    loop.system.launcher.runner_start(loop.preset, std::exchange(loop.career_reply, {}), options);
  } catch (const Error& error) {
    kConsoleLog.info("[!] Could not start the career runner: {}", error.message());
    loop.stop("Runner start failed: " + error.message());
    return false;
  }
  if (context.slot.wait_for_runner()) return true;
  // The runner's start clears a stop that came just before it.
  context.run_state.request_stop();
  loop.stop(kManualStop);
  return false;
}

LoopStep finished_career_follow_up(CareerLoop& loop, const DynValue& status,
                                   const std::optional<StopRuleHit>& rule) {
  loop.discards_in_a_row = 0;
  if (const auto stop_text = career_cycle_loop(loop, status)) {
    return loop.stop_with_notice(*stop_text, status);
  }
  if (!rule) return LoopStep::Between;
  kConsoleLog.info("{} Stopping auto-restart loop.", stop_notice_text(*rule));
  return loop.stop(stop_notice_text(*rule), status);
}

LoopStep career_follow_up(CareerLoop& loop, const DynValue& status) {
  if (py_int_or_zero(status["steps"]) > 0) loop.active_resumes = 0;
  if (status["stop_requested"].truthy() || loop.stop_requested()) {
    kConsoleLog.info("Bot stopped by user. Breaking auto-restart loop.");
    return loop.stop(kManualStop, status);
  }
  if (status["target_turn_reached"].truthy()) {
    kConsoleLog.info("Target turn reached. Stopping auto-restart loop.");
    return loop.stop("Target Turn Reached", status);
  }

  loop.replacement_due = false;
  const auto rule = stop_rule_read(status);
  if (rule && rule->then == StopRule::Then::Now) {
    kConsoleLog.info("{} Stopping auto-restart loop - the career stays open.",
                     stop_notice_text(*rule));
    return loop.stop(stop_notice_text(*rule), status);
  }
  if (rule && rule->then == StopRule::Then::Discard) return career_discard(loop, status, *rule);
  if (status["last_error"].truthy()) return career_recover(loop, status);

  loop.failures = {};
  return status["finished"].truthy() ? finished_career_follow_up(loop, status, rule)
                                     : LoopStep::Between;
}

LoopStep loop_cycle(CareerLoop& loop) {
  if (loop.stop_requested()) return LoopStep::Stop;
  if (!loop.pause_wait_between_careers()) return loop.stop(kManualStop);
  if (loop.preset_refresh()) event_options_from_preset(loop.request, loop.preset);
  if (!career_play(loop)) return LoopStep::Stop;

  const DynValue status = loop.system.launcher.runner_status_at_now();
  LoopStep step = career_follow_up(loop, status);
  if (step == LoopStep::Between) step = auto_restart_loop_end(loop, status);
  return step == LoopStep::Between ? next_career_start(loop) : step;
}

}  // namespace

void auto_restart_loop(CareerSystem& system, RunCareerRequest request, DynValue preset,
                       DynValue career_reply) {
  CareerLoop loop{.system = system,
                  .context = system.context,
                  .request = std::move(request),
                  .preset = std::move(preset),
                  .career_reply = std::move(career_reply)};
  try {
    loop_begin(loop);
    while (loop_cycle(loop) != LoopStep::Stop) {
    }
  } catch (const Error& error) {
    kConsoleLog.info("[!] The auto-restart loop crashed: {}", error.message());
    loop.stop("Run loop crashed: " + error.message());
  }
  system.veteran_lock_queue_after("the run ended");
}

}  // namespace velmor::career
