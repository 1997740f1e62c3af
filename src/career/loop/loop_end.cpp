/*
 * Decides after a career whether the run ends, and if not, fills the time up to the next start.
 * The end reasons are tried in a fixed order, and the first that applies stops the run with its
 * text. Otherwise the borrow gate is checked, the dailies hook is called if the career finished,
 * and then come the short break, the longer break when it is due, and any pause. The preset is
 * read again only after these waits, so the run limit is tested a second time before the next
 * start is allowed.
 */
#include "career/loop/loop_end.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/settings/setting_values.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

constexpr Logger kScheduleLog("schedule");
constexpr Logger kBreakLog("breaks");
constexpr Logger kRentalLog("rental");
constexpr std::string_view kTargetRunsReached = "Target Runs Reached";

// The short break between two careers, in seconds; now and then it is a longer one.
constexpr double kBreakLeast = 15;
// Multiplied by a random share from 0 up to but not including 1 and added to the least: a usual
// break lasts from 15 to just under 38 seconds, a long one from 60 to just under 120.
constexpr double kBreakSpread = 23;
constexpr double kLongBreakChance = 0.15;
constexpr double kLongBreakLeast = 60;
constexpr double kLongBreakSpread = 60;

constexpr double kMostRunsPerHumanBreak = 10'000;

bool schedule_window_over(const CareerHooks& hooks) {
  // Without a hook there is no window to close, so the answer is false.
  return hooks.schedule_window_over && hooks.schedule_window_over();
}

bool delays_off(const StartContext& context) {
  return context.accounts.game.pacer.delays_off(game::PacingArea::Career);
}

std::optional<std::string> fan_target_check(const CareerLoop& loop, const DynValue& status) {
  // The preset is asked before the request, so a target edited during the run counts once the
  // preset has been refreshed. Zero or less means no target.
  const i64 target = py_int_or(loop.preset["auto_restart_fan_target"], loop.request.fan_target);
  if (target <= 0) return std::nullopt;
  i64 total = 0;
  for (const DynValue& run : status["run_history"].items()) {
    // Saturates, because a sum that wrapped round to a negative number would hide a target already
    // reached. Runs of 120,000 and 90,000 fans make 210,000, which meets a target of 200,000.
    total = saturating_add(total, py_int_or_zero(run["fans"]));
  }
  const std::string earned = with_thousands(total);
  const std::string wanted = with_thousands(target);
  if (total < target) {
    kConsoleLog.info("Fan target: {} / {} after {} career(s) — continuing.", earned, wanted,
                     loop.careers_done);
    return std::nullopt;
  }
  kConsoleLog.info("Reached the fan target: {} of {} fans across {} career(s). Stopping.", earned,
                   wanted, loop.careers_done);
  return fmt::format("Fan Target Reached ({}/{})", earned, wanted);
}

std::optional<std::string> end_reason(const CareerLoop& loop, const DynValue& status) {
  // Reading the flag also clears it, so one finished queue ends one loop and not the next one
  // begun on the same context. The lock is gone again before the message is logged.
  if (std::exchange(loop.context.note.lock()->rotation_stop, false)) {
    kConsoleLog.info("[ROTATION] The queue is finished (Stop) - stopping the auto-restart loop.");
    return "Rotation queue finished";
  }
  if (schedule_window_over(loop.context.hooks)) {
    kConsoleLog.info("Schedule window closed. Stopping the auto-restart loop.");
    kScheduleLog.info("Soft stop honoured after career {} - the window is over.",
                      loop.careers_done);
    return "Schedule window closed";
  }
  // Past this line are only runs in dev_mode and those that still owe a replacement for a
  // discarded career; the run limit and the fan target do not matter to the others.
  if (!loop.request.dev_mode && !loop.replacement_due) return "Single Run Finished";
  if (loop.limit_reached()) {
    kConsoleLog.info("Reached dev_run_limit of {} runs. Stopping.", loop.run_limit);
    return std::string(kTargetRunsReached);
  }
  return fan_target_check(loop, status);
}

// At the user's daily cap this pauses the loop. False when the tally cannot be used.
bool borrow_gate_check(CareerLoop& loop) {
  if (loop.request.rental_trained_chara_id <= 0) return true;
  StartContext& context = loop.context;
  return roster::rental_tally_check(
      {.tally = context.rental_tally,
       .state = loop.system.borrow_gate,
       .clock = context.clock,
       .log = console_line,
       .log_event = [](std::string_view line) { kRentalLog.info("{}", line); },
       .stop_notice = [&](std::string_view reason) { loop.stop(reason); },
       .request_pause = [&] { context.run_state.request_pause(); }},
      roster::borrow_cap_setting(context.settings.get("borrow_gate")), context.rental_tally_path());
}

bool short_break(CareerLoop& loop) {
  // The draws come before the check for delays, so the generator advances even when no break is
  // taken. Draws of 0.5 and 0.9 give 0.5 * 23 + 15 = 26.5 seconds; draws of 0.5, 0.1 and 0.5 give
  // a long break of 90.
  const double seconds = loop.context.rng.with([](PyRandom& rng) {
    const double usual = rng.random() * kBreakSpread + kBreakLeast;
    if (rng.random() >= kLongBreakChance) return usual;
    return rng.random() * kLongBreakSpread + kLongBreakLeast;
  });
  if (delays_off(loop.context)) {
    kConsoleLog.info("Delays are off (unpaced) - no break before the next run.");
    return !loop.stop_requested();
  }
  kConsoleLog.info("Taking a macro break for {:.1f} seconds before next run...", seconds);
  return loop.sleep_between_careers(seconds);
}

bool human_break(CareerLoop& loop) {
  StartContext& context = loop.context;
  const HumanBreakSettings breaks = human_break_settings(*context.settings.snapshot());
  // With every_runs at 3 a break falls due after 3, 6 and 9 careers. A pending replacement is left
  // out, since a count still standing at 3 would bring the same break twice. human_break_settings
  // keeps every_runs at 1 or more, so the remainder is defined.
  const bool due = breaks.enabled && loop.careers_done > 0 && !loop.replacement_due &&
                   loop.careers_done % breaks.every_runs == 0;
  if (!due || schedule_window_over(context.hooks) || delays_off(context)) return true;

  const HumanBreakSettings defaults;
  // Each bound that is not positive takes its default, and a reversed pair is put in order: 0 and
  // 20 become 5 to 20, while 40 and 10 become 10 to 40.
  const auto [shortest, longest] =
      std::minmax({breaks.min_minutes > 0 ? breaks.min_minutes : defaults.min_minutes,
                   breaks.max_minutes > 0 ? breaks.max_minutes : defaults.max_minutes});
  const double minutes = context.rng.lock()->uniform(shortest, longest);
  kBreakLog.info("Human break: stepping away for {:.1f} min after {} run(s).", minutes,
                 loop.careers_done);
  if (!loop.sleep_between_careers(minutes * 60)) return false;
  kBreakLog.info("Human break over — resuming.");
  return true;
}

}  // namespace

HumanBreakSettings human_break_settings(const DynValue& settings) {
  HumanBreakSettings breaks{.enabled = settings["human_breaks_enabled"].truthy()};
  breaks.min_minutes = human_break_minutes(settings, "human_break_min_min", breaks.min_minutes);
  breaks.max_minutes = human_break_minutes(settings, "human_break_max_min", breaks.max_minutes);
  const DynValue& stored = settings["human_break_every_runs"];
  // A boolean counts as 0 here. Like text that is no number, it then fails the test below and the
  // default of 3 stays.
  const double runs = stored.is_bool() ? 0 : try_float(stored).value_or(0);
  if (std::isfinite(runs) && runs >= 1) {
    // Capped while still a double, as converting one beyond the range of i64 is undefined. The
    // fraction is cut off: 2.9 means every 2 runs.
    breaks.every_runs = static_cast<i64>(std::min(runs, kMostRunsPerHumanBreak));
  }
  return breaks;
}

LoopStep auto_restart_loop_end(CareerLoop& loop, const DynValue& status) {
  if (const auto reason = end_reason(loop, status)) return loop.stop(*reason, status);
  // No stop() here: the gate was handed stop_notice to report its own reason.
  if (!borrow_gate_check(loop)) return LoopStep::Stop;
  if (status["finished"].truthy()) {
    call_hook("[DAILIES] between careers skipped: ", loop.context.hooks.dailies_between_careers,
              kFinishedCareerOccasion);
  }
  // The last call matters when both breaks were skipped: a pause requested by then, for instance
  // by the borrow gate, still holds back the next start.
  if (!short_break(loop) || !human_break(loop) || !loop.pause_wait_between_careers()) {
    return loop.stop(kManualStop);
  }

  // When the saved preset is gone, the loop goes on with the copy it has. A limit lowered from 10
  // to 4 with 5 careers done is caught by the test below.
  loop.preset_refresh();
  loop.request.scenario_id = current_scenario_id(loop.context.settings);
  if (!loop.limit_reached()) return LoopStep::Between;
  kConsoleLog.info("Careers to run is now {} and {} are done. Stopping before the next start.",
                   loop.run_limit, loop.careers_done);
  return loop.stop(kTargetRunsReached);
}

}  // namespace velmor::career
