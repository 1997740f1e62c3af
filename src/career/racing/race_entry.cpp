/*
 * Sends the race entry and sorts the answer into an entered race, a fresh state to decide anew
 * from, or an exception. A refusal passes through fixed steps: the race may turn out to be
 * registered already, otherwise it is marked for the turn, the maiden flags are adjusted, the
 * refusal is counted and the career is reloaded. The count lives in the run state and the marks in
 * the race advisor's state, so one refusal shapes the next choice on the same turn. The fan check
 * sets a race aside beforehand, without spending a request on it.
 */
#include "career/racing/race_entry.h"

#include "career/races/goal_race.h"
#include "career/races/race_lookups.h"
#include "career/races/race_offers.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/turn/step_recovery.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

using result_code::kBusy;
using result_code::kRefused;

// Compared with >= after counting, so the third refusal on a turn is the one that ends racing
// there.
constexpr i64 kMaxRefusalsPerTurn = 3;
// Inclusive, while the lower bound, kDebutTurn, is exclusive.
constexpr i64 kLastMaidenTurn = 24;

// The number of refusals in a row on this turn, this one included.
i64 race_error_count(RunState& run_state, i64 turn) {
  // Just the turn is compared, so refusals of different races on one turn add up. With turn 30 and
  // a count of 2 stored, a refusal on turn 30 gives 3, and one on turn 31 gives 1.
  const bool repeated = run_state.get("race_error_turn") == DynValue(turn);
  const i64 count = repeated ? run_state.count("consecutive_race_errors") + 1 : 1;
  run_state.update({{"race_error_turn", turn}, {"consecutive_race_errors", count}});
  return count;
}

// Clearing the turn as well makes the next comparison in race_error_count fail, so counting starts
// from 1 again.
void race_errors_clear(RunState& run_state) {
  run_state.update({{"consecutive_race_errors", 0}, {"race_error_turn", nullptr}});
}

// Both ways into a race end here. An empty `start_reply` tells the later steps that the race has
// still to be started.
RaceEntry entered(CareerRunner& runner, const RaceTarget& race, DynValue reply,
                  DynValue start_reply = {}) {
  race_errors_clear(runner.run_state);
  turn_detail_event(runner, "race_entry", race.turn, race.program_id);
  raced_turn_note(runner.career.races.state, race.turn);
  return {.entered = true, .reply = std::move(reply), .start_reply = std::move(start_reply)};
}

// The game also refuses an entry that it has registered already; then the race can be started.
std::optional<RaceEntry> start_registered_race(CareerRunner& runner, const RaceTarget& race) {
  // A start that fails answers nothing, and the caller then treats the refusal as a real one.
  auto start = attempt([&] { return runner.api.race_start(kShortRace, race.turn); });
  if (!start) return std::nullopt;
  kRunnerLog.warn(
      "race_entry 205 but race_start succeeded - resuming the already-registered entry.");
  turn_detail_event(runner, "race_entry_recovered", race.turn, race.program_id);
  // No entry reply exists on this path, so one with an empty "data" object takes its place. The
  // start reply is handed on because it holds the replay, and the race must not be started a
  // second time.
  return entered(runner, race, DynObject{{"data", DynObject{}}}, std::move(*start));
}

// Whether the turn allows nothing but a race, and no other race on offer meets its objective.
bool is_only_objective_race(const RaceAdvisorState& races, i64 program_id, const DynValue& data) {
  // Without a program, with racing disabled, or with another command open there is a way around
  // this race, so the route need not be searched.
  if (program_id == 0 || !race_command_enabled(data) || other_command_enabled(data)) return false;
  const i64 turn = py_int_or_zero(data["chara_info"]["turn"]);
  const std::vector<i64> route = route_races_of_turn(races.race_map(), data["chara_info"], turn);
  std::vector<i64> others = race_condition_programs(data);
  // The race itself has to leave the list, or it would count as its own alternative. With 5 and 7
  // on offer and 5 refused, the answer is true if 5 meets the objective and 7 does not.
  std::erase(others, program_id);
  return route_resolves_to(races, route, program_id, turn) &&
         !route_resolves_any(races, route, others, turn);
}

// The refusal is recorded in both cases, but the race is excluded from the turn just when
// something else can be done instead. Excluding a sole objective race would leave nothing to
// choose.
void retry_or_reject(CareerRunner& runner, const RaceTarget& race, const DynValue& state) {
  RaceAdvisorState& races = runner.career.races.state;
  races.refused_entries.emplace(race.turn, race.program_id);
  // If the check itself fails, the race counts as replaceable and is excluded.
  const auto retry =
      attempt([&] { return is_only_objective_race(races, race.program_id, state["data"]); });
  if (retry.value_or(false)) {
    kRunnerLog.warn(
        "The game refused the entry of turn {}'s objective race ({}) - trying it again; the career "
        "stops cleanly if it keeps refusing.",
        race.turn, race_label(races.race_map(), race.program_id));
    turn_detail_event(runner, "race_entry_retry", race.turn, race.program_id);
  } else {
    // The turn is part of the key, so the race stays open to choice on other turns.
    races.excluded_turn_races.emplace(race.turn, race.program_id);
    turn_detail_event(runner, "race_reject", race.turn, race.program_id);
  }
}

// Until her first win a junior may enter only maiden races, and afterwards none of them. So a
// refusal tells which she is.
void race_entry_special(RaceAdvisorState& races, const RaceTarget& race, const DynValue& state) {
  const DynValue& row = data::program_row_get(races.race_map(), race.program_id);
  const DynValue& chara_info = reply_chara_info(state);
  // A refused debut race means that she has won already; a refused regular race, for which she has
  // the fans, means that she has not.
  if (is_debut_race_name(row["name"])) {
    kRunnerLog.warn("Error 205/208 on Maiden race entry. Assuming NOT a Maiden anymore.");
    races.maiden_pending = false;
  } else if (fan_requirement_met(races.race_map(), chara_info, race.program_id)) {
    kRunnerLog.warn("Error 205/208 on regular race entry. Assuming Maiden status.");
    races.maiden_pending = true;
  } else {
    // The lack of fans explains this refusal by itself, so maiden_pending keeps its value.
    kRunnerLog.warn(
        "Race {} ({}) needs {} fans; trainee has {}. Not a maiden-status signal - skipping this "
        "race.",
        race.program_id, py_str_or(row["name"], "?"), row["need_fan_count"], chara_info["fans"]);
  }
}

void learn_maiden_status(RaceAdvisorState& races, const RaceTarget& race, const DynValue& state,
                         const Error& refusal) {
  // Here kBusy is not enough: the win is concluded from kRefused on a debut race, and on any turn.
  // Within the window below, a busy debut race still clears maiden_pending but leaves has_won
  // alone.
  if (career_error_has_code(refusal, {kRefused}) &&
      is_debut_race_name(data::program_row_get(races.race_map(), race.program_id)["name"])) {
    races.maiden_pending = false;
    races.has_won = true;
  }
  if (race.turn > kDebutTurn && race.turn <= kLastMaidenTurn) {
    race_entry_special(races, race, state);
  }
}

// Gives up racing on this turn, unless the game leaves no other choice. `state` is a fresh one.
void mandatory_race_refused(CareerRunner& runner, i64 turn, const DynValue& state, i64 refusals,
                            const Error& refusal) {
  RaceAdvisorState& races = runner.career.races.state;
  // This comes before any exclusion and before the count is cleared, so a blocked career keeps
  // both as they were.
  if (mandatory_race_for_turn(races, state.get("data")) != 0) {
    throw CareerBlocked(fmt::format(
        "The game refused to enter the mandatory race on turn {} after {} attempts, and no other "
        "action is available. The career is untouched - open the game, clear whatever is on "
        "screen, then resume. Last error: {}",
        turn, refusals, refusal.what()));
  }
  // The whole offer of the reloaded state is set aside, not just the refused race; otherwise the
  // next decision on this turn could pick another race and start the refusals over.
  const std::vector<i64> offered = offered_race_programs(state.get("data"));
  for (const i64 program_id : offered) races.excluded_turn_races.emplace(turn, program_id);
  kRunnerLog.warn(
      "Race entry failed {} times on turn {} (last: {}). Skipping racing this turn ({} race(s) set "
      "aside) and continuing the career.",
      refusals, turn, refusal.what(), offered.size());
  turn_detail_log(runner, "race_skipped", turn,
                  fmt::format("entry refused {}x - training this turn instead", refusals));
  race_errors_clear(runner.run_state);
}

RaceEntry entry_refused(CareerRunner& runner, const RaceTarget& race, const DynValue& state,
                        const Error& refusal) {
  if (career_error_has_code(refusal, {kRefused})) {
    // Tried before anything is marked, since a race that starts was not refused at all and must
    // leave no exclusion behind.
    if (auto started = start_registered_race(runner, race)) return std::move(*started);
  }
  retry_or_reject(runner, race, state);
  learn_maiden_status(runner.career.races.state, race, state, refusal);

  // Counted before the reload, so the refusal is on record even when the reload throws.
  const i64 refusals = race_error_count(runner.run_state, race.turn);
  DynValue reloaded = career_state_load(runner, race.events);
  if (refusals >= kMaxRefusalsPerTurn) {
    mandatory_race_refused(runner, race.turn, reloaded, refusals, refusal);
  }
  // `entered` stays false, which makes the caller answer this state instead of going on with the
  // race.
  return {.reply = std::move(reloaded)};
}

}  // namespace

bool race_fans_check(CareerRunner& runner, const RaceTarget& race, const DynValue& state) {
  const data::RaceMap& race_map = race_map_of(runner);
  const DynValue& chara_info = reply_chara_info(state);
  if (fan_requirement_met(race_map, chara_info, race.program_id)) return true;

  kRunnerLog.warn(
      "Skipping {}: it needs {} fans and the trainee has {}, so the game would refuse the entry. "
      "Carrying on with the career - schedule earlier races so future runs build fans in time.",
      race_label(race_map, race.program_id),
      with_thousands(race_fans_needed(race_map, race.program_id)),
      with_thousands(py_int_or_zero(chara_info["fans"])));
  // No entry was sent, so this does not add to the refusals of the turn.
  runner.career.races.state.excluded_turn_races.emplace(race.turn, race.program_id);
  turn_detail_log(runner, "race_skipped", race.turn, "not enough fans to enter");
  return false;
}

RaceEntry race_entry_recover(CareerRunner& runner, const RaceTarget& race, const DynValue& state) {
  // Forgotten before the request, and so also when the entry is then refused.
  runner.career.last_training_command.reset();
  try {
    return entered(runner, race, runner.api.race_entry(race.program_id, race.turn));
  } catch (const Error& error) {
    // A stop by the user is no entry error, so it passes on before anything is logged or counted.
    if (is_user_stop(error)) throw;
    kRunnerLog.error("Race Entry Error at turn {}: {}", race.turn, error.what());
    // Other errors, such as an expired session, go up to race_recover, which decides whether a
    // reload can help.
    if (!career_error_has_code(error, {kRefused, kBusy})) throw;
    return entry_refused(runner, race, state, error);
  }
}

}  // namespace velmor::career
