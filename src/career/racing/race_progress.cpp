// Finishing a race that was left half done, from whichever step the game shows.
#include "career/races/race_options.h"
#include "career/racing/race_clocks.h"
#include "career/racing/race_result.h"
#include "career/racing/race_steps.h"
#include "career/racing/stuck_race.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/state/reply_readers.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

// The first visit takes the normal path, the second and third go to race_resume_escalate, and the
// fourth throws the stuck-race report.
constexpr i64 kMaxResumes = 3;

bool collects_reward(CareerRunner& runner) {
  return scenario_name_of(runner.api.scenario_id()).reward_after_race_end;
}

// The start reply is dropped, because on a resumed race the rank comes from race_end. A race that
// has started already counts as success; other errors are logged and thrown on.
void resume_start(CareerRunner& runner, i64 turn) {
  try {
    runner.api.race_start(kShortRace, turn);
    turn_detail_log(runner, "race_start", turn, "resume");
  } catch (const Error& error) {
    if (!is_already_done(error)) {
      turn_detail_log(runner, "race_start_error", turn, error.what());
      throw;
    }
    turn_detail_log(runner, "race_start_reconciled", turn, "already started");
  }
}

// Offers a lost race to the clocks, and answers the rank that stands.
DynValue rank_after_clocks(CareerRunner& runner, const RaceTarget& race, const DynValue& state,
                           DynValue rank) {
  const i64 place = quiet_int(rank);
  // A win has nothing to gain from a clock, so the settings are not even looked up.
  if (place <= 1) return rank;
  const DynValue options =
      race_options_get(runner.career.settings, race.program_id, &race_map_of(runner));
  // The reply is left empty on purpose: if it is filled afterwards, a re-run has been started.
  RaceRun last_run{.reply = {}, .rank = place};
  try {
    // If this throws, last_run still has its empty reply, so the rank already reported is the one
    // answered.
    last_run = race_clock_decide(runner, state, options, race, last_run);
  } catch (const Error& error) {
    turn_detail_log(runner, "race_clock_failed", race.turn,
                    fmt::format("retry after a resumed race failed ({}) - accepting rank {}",
                                error.what(), rank));
  }
  // A re-run has only been started, and the game lets no race be left before it has ended.
  if (last_run.reply.truthy()) return race_result_read(runner, race, last_run.rank);
  // The original value goes back rather than `place`, so a rank such as "?" is kept as it was
  // reported.
  return rank;
}

void collect_reward(CareerRunner& runner, i64 turn) {
  try {
    runner.api.race_reward(turn);
  } catch (const Error& error) {
    if (!is_already_done(error)) throw;
    race_step_reconciled(runner, "race_reward", turn);
  }
}

void end_race(CareerRunner& runner, const RaceTarget& race, const DynValue& state) {
  DynValue rank =
      race_result_report(runner, race, runner.api.race_end(race.turn), RaceOrigin::Resumed);
  // Must stand before the clocks are offered, because the note takes the clock count at this point
  // and later subtracts it.
  const RaceOutcomeNote outcome(runner, race, quiet_int(rank));
  rank = rank_after_clocks(runner, race, state, std::move(rank));
  outcome.record(rank, state);
  // Collected after the clocks, when no further running can change the result.
  if (collects_reward(runner)) collect_reward(runner, race.turn);
  maiden_flag_update(runner.career.races.state, rank, race.turn);
}

// Both kinds of failure are just logged, so a reward that cannot be had does not keep the career
// from leaving the race.
void collect_late_reward(CareerRunner& runner, i64 turn) {
  try {
    runner.api.race_reward(turn);
    turn_detail_log(runner, "race_reward_reconciled", turn, "collected after race_end 102");
  } catch (const Error& error) {
    if (is_already_done(error)) {
      kRunnerLog.debug("race_reward already done too: {}", error.what());
    } else {
      kRunnerLog.warn("race_reward after race_end 102 refused: {}", error.what());
    }
  }
}

// An "already done" error from race_end breaks off end_race before its own reward step, so the
// reward is tried separately here. In that case no rank is known and no statistics are recorded.
void race_end_settle(CareerRunner& runner, const RaceTarget& race, const DynValue& state) {
  try {
    end_race(runner, race, state);
  } catch (const Error& error) {
    if (!is_already_done(error)) {
      turn_detail_log(runner, "race_end_error", race.turn, error.what());
      throw;
    }
    turn_detail_log(runner, "race_end_reconciled", race.turn, "already ended");
    if (collects_reward(runner)) collect_late_reward(runner, race.turn);
  }
}

// When the game has left the race already there is no reply to go on with, so the state is loaded
// instead.
DynValue leave_race(CareerRunner& runner, i64 turn) {
  turn_detail_log(runner, "race_out", turn, "resume");
  try {
    return runner.api.race_out(turn);
  } catch (const Error& error) {
    if (!is_already_done(error)) throw;
    turn_detail_log(runner, "race_out_reconciled", turn, "already ended (102)");
  }
  return career_state_load(runner, PendingEvents::Leave);
}

}  // namespace

DynValue race_progress_run(CareerRunner& runner, const DynValue& command, const DynValue& state) {
  if (runner.run_state.stop_requested()) return state;
  const i64 turn = py_int_or(command["current_turn"], 1);
  const i64 playing_state = py_int_or_zero(command["chara_info"]["playing_state"]);
  // kEnded is let through although it is not a race state, because its pending screen still has to
  // be left.
  if (!playing::is_race(playing_state) && playing_state != playing::kEnded) {
    turn_detail_log(runner, "race_skip", turn,
                    fmt::format("not in race (state={})", playing_state));
    return state;
  }

  // Counted by turn and state together: a race that moves on to its next state starts again at 1,
  // while one that stays put climbs towards the limit.
  const StuckRace visit{.turn = turn,
                        .playing_state = playing_state,
                        .attempts = runner.career.racing.race_resumes.note({turn, playing_state})};
  if (visit.attempts > kMaxResumes) throw race_stuck_report(runner, command, visit);
  if (visit.attempts > 1) return race_resume_escalate(runner, state, visit);

  if (playing_state == playing::kEnded) return career_state_load(runner, PendingEvents::Leave);
  // The steps run on into each other: an entered race is started, ended and left, a running one is
  // ended and left, and one past kRaceRunning is just left.
  if (playing_state == playing::kRaceEntered) resume_start(runner, turn);
  if (playing_state <= playing::kRaceRunning) {
    const i64 program_id = quiet_int(command["race_start_info"]["program_id"]);
    race_end_settle(runner, {.program_id = program_id, .turn = turn}, state);
  }
  return leave_race(runner, turn);
}

}  // namespace velmor::career
