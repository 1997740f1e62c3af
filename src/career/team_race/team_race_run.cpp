/*
 * Carries a team race through its requests: line-up, opponent list, analysis, start, end and
 * leaving. team_race_run picks the steps by phase and hands `state` along, which the replies to
 * start, end and leaving replace in turn. The requests go through team_call, which turns an error
 * into a log row and a null reply, so a step that needs its reply has to check it. Repeated
 * failure is bounded by the count of attempts, which ends in CareerBlocked.
 */
#include "career/team_race/team_race_run.h"

#include <set>

#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "career/team_race/team_lineup.h"
#include "career/team_race/team_opponent.h"
#include "career/team_race/team_result.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

constexpr i64 kMaxAttemptsPerTurn = 3;

const DynValue& team_data_of(const DynValue& reply) {
  return reply.get("data").get("team_data_set");
}

// A team race is a side step, so a request that fails costs a row and not the career. Answers the
// reply after its events, or null.
template <class Request>
DynValue team_call(CareerRunner& runner, i64 turn, std::string_view failure_action,
                   Request request) {
  try {
    // The events are settled inside the try, so an error there counts as a failed request too.
    return with_events_settled(runner, request());
  } catch (const Error& error) {
    // A stop by the user also arrives as an Error; if it were logged like the others, the race
    // would go on.
    if (is_user_stop(error)) throw;
    turn_detail_log(runner, failure_action, turn, error.what());
    return {};
  }
}

// After a failed attempt the game's own line-up is the safer one.
void send_lineup(CareerRunner& runner, const DynValue& state, i64 turn, i64 attempts) {
  DynArray team = team_lineup(py_dict_get(state, "data"), runner.career.settings,
                              runner.career.data->card_aptitudes);
  kRunnerLog.debug("unity roster t{}: {}", turn, py_repr(team));
  if (team.empty()) return;

  std::set<std::string> covered;
  for (const DynValue& member : team) covered.insert(py_str(member["distance_type"]));
  // Only a first attempt with a runner in each of the five divisions is sent. With four divisions
  // covered, or on a second try, the line-up that the game holds stays.
  if (covered.size() == kTeamDivisions && attempts == 1) {
    // `team` can be moved because team_call runs the request once. A refused edit is logged and
    // the race goes on.
    team_call(runner, turn, "team_edit_skipped",
              [&] { return runner.api.team_edit(std::move(team), turn); });
    return;
  }
  turn_detail_log(
      runner, "team_edit_skipped", turn,
      fmt::format("{} member(s) covering divisions [{}] (attempt {}) — keeping the server's roster",
                  team.size(), join(covered, ", "), attempts));
}

std::optional<i64> choose_opponent(CareerRunner& runner, i64 turn) {
  const DynValue offers = team_call(runner, turn, "team_opponent_list_failed",
                                    [&] { return runner.api.opponent_list(turn); });
  const OpponentChoice choice = team_opponent_pick(team_data_of(offers), runner.career.settings);
  if (!choice.reason.empty()) turn_detail_log(runner, "team_opponent", turn, choice.reason);
  if (choice.team_race_set_id.is_null()) return std::nullopt;
  return py_int_or_zero(choice.team_race_set_id);
}

// Answers the reply of the start; a falsy one when the race was not started.
DynValue team_race_plan(CareerRunner& runner, const DynValue& state, i64 turn, i64 attempts) {
  send_lineup(runner, state, turn, attempts);
  const auto opponent = choose_opponent(runner, turn);
  if (!opponent) {
    turn_detail_log(runner, "team_race_aborted", turn, "no team_race_set_id");
    return {};
  }
  // The reply isn't used: the race is started even if the analysis fails.
  team_call(runner, turn, "team_race_analyze_skipped",
            [&] { return runner.api.team_race_analyze(*opponent, turn); });
  return team_call(runner, turn, "team_race_start_failed",
                   [&] { return runner.api.team_race_start(*opponent, turn); });
}

// Answers the line that tells the result, or the empty text.
std::string end_team_race(CareerRunner& runner, DynValue& state, i64 turn) {
  DynValue reply = team_call(runner, turn, "team_race_end_failed",
                             [&] { return runner.api.team_race_end(turn); });
  if (reply.is_null()) return {};
  // Must come before `state` is replaced, as the earlier team_info is read from it.
  std::string result =
      team_race_result_summary(team_data_of(reply), team_data_of(state).get("team_info"));
  state = std::move(reply);
  return result;
}

// A reply becomes the new state only if its home_info lists commands; a null reply, or one without
// them, leads to a reload.
void leave_team_race(CareerRunner& runner, DynValue& state, i64 turn) {
  DynValue reply = team_call(runner, turn, "team_race_out_failed",
                             [&] { return runner.api.team_race_out(turn); });
  // Without its answer the game may have left the race or not: only a reload tells.
  if (reply.is_null() ||
      !py_dict_get(reply, "data").get("home_info").get("command_info_array").truthy()) {
    state = career_state_load(runner);
    return;
  }
  state = std::move(reply);
}

}  // namespace

DynValue team_race_run(CareerRunner& runner, DynValue state, const DynValue& command) {
  // Returns before the attempt is counted, so a stop doesn't use one up.
  if (runner.run_state.stop_requested()) return state;
  const i64 turn = py_int_or_zero(py_dict_get(command, "current_turn", 1));
  const std::string phase = py_str_or(command["phase"], "full");
  const i64 attempts = runner.career.racing.team_race_attempts.note(turn);
  if (attempts > kMaxAttemptsPerTurn) {
    // The count already includes this call, which has sent nothing yet, so the message gives one
    // less: 3 failed attempts when the count is 4.
    throw CareerBlocked(fmt::format(
        "Unity team race stuck at turn {} ({} attempts failed). The game kept refusing the race. "
        "Open the game, run this team race by hand, then resume — the career itself is fine.",
        turn, attempts - 1));
  }
  turn_detail_log(runner, "team_race", turn, fmt::format("Unity Cup team race ({})", phase));

  // "full" goes through plan, end and leave, "end" through end and leave, and any other phase
  // through leave alone.
  if (phase == "full") {
    state = team_race_plan(runner, state, turn, attempts);
    // The plan's answer has already overwritten `state`, and a falsy one is nothing to go on from,
    // so the state is loaded afresh. Neither the end nor the leaving is requested then.
    if (!state.truthy()) return career_state_load(runner);
  }
  const std::string result =
      is_one_of(phase, "full", "end") ? end_team_race(runner, state, turn) : "";
  leave_team_race(runner, state, turn);

  turn_detail_log(runner, "team_race_done", turn, result.empty() ? "team race complete" : result);
  if (!result.empty()) kRunnerLog.info("Unity Cup team race: {}", result);
  return state;
}

}  // namespace velmor::career
