/*
 * Takes one race from the decision to enter it up to the screen after it, and reloads the career
 * when a passing failure interrupts. Preparations come first, then the entry, the running style,
 * the start, the clocks, the result and the way out. The start reply already gives the place, so
 * clocks are decided on before race_end is sent. A requested stop is looked for between the steps
 * and answers the state reached so far. race_recover wraps it all and bounds the reloads by turn.
 */
#include "career/racing/race_steps.h"

#include "career/mant/pre_race_items.h"
#include "career/races/race_lookups.h"
#include "career/races/race_options.h"
#include "career/racing/race_clocks.h"
#include "career/racing/race_entry.h"
#include "career/racing/race_replay.h"
#include "career/racing/race_result.h"
#include "career/racing/race_style.h"
#include "career/records/career_numbers.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/turn/step_recovery.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

// Three failures on a turn are answered by a reload; the fourth is thrown on.
constexpr i64 kMaxRecoveriesPerTurn = 3;
constexpr int kClimaxRaces = 3;

// Which programs the Climax races are depends on the career, so their options go by their number.
DynValue options_of_race(const CareerRunner& runner, i64 program_id) {
  const DynValue& settings = runner.career.settings;
  DynValue options = race_options_get(settings, program_id, &race_map_of(runner));
  if (!scenario_name_or_default(settings).climax_finale) return options;

  const std::string label = race_label(race_map_of(runner), program_id);
  for (int number = 1; number <= kClimaxRaces; ++number) {
    // Matched by the label's text: one containing "Climax Race 2" takes the options under
    // TS_CLIMAX_2, or the general ones if that entry is absent.
    if (!contains(label, fmt::format("Climax Race {}", number))) continue;
    const DynValue* own = settings["extra_race_options"].find(fmt::format("TS_CLIMAX_{}", number));
    return own ? *own : options;
  }
  return options;
}

RaceRun start_race(CareerRunner& runner, const RaceTarget& race, DynValue start_reply) {
  // Skipped when the entry was recovered by starting the race, since that reply is already here.
  if (!start_reply.truthy()) start_reply = runner.api.race_start(kShortRace, race.turn);
  turn_detail_log(runner, "race_start", race.turn, fmt::format("short {}", kShortRace));
  const i64 rank = race_start_read(start_reply);
  turn_detail_log(runner, "race_rank", race.turn, fmt::format("rank {}", rank));
  return {.reply = std::move(start_reply), .rank = rank};
}

// From the first running to the screen after the race.
DynValue finish_race(CareerRunner& runner, const RaceTarget& race, const DynValue& state_before,
                     const DynValue& options, RaceRun first_run) {
  // Takes the first rank and the clock count, so it has to come before race_clock_decide, which
  // may change both.
  const RaceOutcomeNote outcome(runner, race, first_run.rank);
  RaceRun last_run = race_clock_decide(runner, state_before, options, race, std::move(first_run));
  DynValue reply = settle_race_events(runner, race, std::move(last_run.reply));
  // A stop here leaves the race without race_end; its result is then neither read nor recorded.
  if (runner.run_state.stop_requested()) return reply;

  outcome.record(race_result_read(runner, race, last_run.rank), state_before);
  if (runner.run_state.stop_requested()) return reply;
  return race_out_reconcile(runner, race, std::move(reply));
}

DynValue race_entry_run(CareerRunner& runner, DynValue state, const RaceTarget& race) {
  if (runner.run_state.stop_requested()) return state;
  // Items come before the entry; when that step answers false, the race is not entered and the
  // state goes back.
  if (scenario_name_or_default(runner.career.settings).scenario_shop &&
      !mant_pre_race_items(runner, state, race.program_id, race.turn)) {
    return state;
  }
  const DynValue options = options_of_race(runner, race.program_id);
  StyleRequest style = style_request_for(runner, race, state);
  // The race has just been excluded for this turn, so a fresh state lets the caller choose
  // something else.
  if (!race_fans_check(runner, race, state)) return career_state_load(runner, race.events);
  if (runner.run_state.stop_requested()) return state;

  RaceEntry entry = race_entry_recover(runner, race, state);
  if (!entry.entered) return std::move(entry.reply);
  // Tells the style step that the race is already under way. It has to be set before start_reply
  // is moved out below.
  style.started = entry.start_reply.truthy();
  settle_race_events(runner, race, running_style_set(runner, race, std::move(entry.reply), style));

  RaceRun first_run = start_race(runner, race, std::move(entry.start_reply));
  return finish_race(runner, race, state, options, std::move(first_run));
}

// A refused entry is not among these, since race_entry_recover deals with it; kBusy can still
// arrive from the other steps.
bool is_cured_by_reload(const Error& error) {
  return !is_user_stop(error) && (is_session_expired(error) || is_network_error(error) ||
                                  career_error_has_code(error, {result_code::kBusy}));
}

}  // namespace

RaceStepResult race_recover(CareerRunner& runner, DynValue state, const DynValue& command,
                            PendingEvents events) {
  const RaceTarget race{.program_id = py_int_or_zero(command["program_id"]),
                        .turn = py_int_or(command["current_turn"], 1),
                        .events = events};
  try {
    return {.state = race_entry_run(runner, std::move(state), race)};
  } catch (const CareerBlocked&) {
    // Its text quotes the game's last refusal, which must not be taken for a passing failure.
    throw;
  } catch (const Error& error) {
    if (!is_cured_by_reload(error)) throw;
    // Counted by turn over all failures of the race step, whatever their kind, so alternating
    // errors cannot reload forever.
    const i64 count = runner.career.racing.race_recoveries.note(race.turn);
    if (count > kMaxRecoveriesPerTurn) throw;
    kRunnerLog.warn(
        "Race step failed on turn {} ({}) - reloading the career and carrying on from the game's "
        "state ({} of {}).",
        race.turn, error.what(), count, kMaxRecoveriesPerTurn);
    turn_detail_log(
        runner, "race_recover", race.turn,
        fmt::format("{} - reloading ({} of {})", error.what(), count, kMaxRecoveriesPerTurn));
  }
  // The old state was moved into race_entry_run and may be out of date anyway, so the game's own
  // is loaded. A failure of this load is not caught here.
  return {.state = career_state_load(runner), .reloaded = true};
}

}  // namespace velmor::career
