/*
 * Turns career actions into request bodies, pairing an endpoint with an object whose keys are the
 * names the game expects. The plain wrappers hand back the reply of request() as it is and check
 * neither the turn nor the ids, so the caller must pass values that fit the current state. Three
 * methods do more than that: hard_reset reloads the career after its request, spark_tp_refill goes
 * through tp_refill_send and judges its outcome, and career_start_send selects the scenario before
 * it sends.
 */
#include "game/api/career_api.h"

#include "core/value/value.h"
#include "game/api/result_codes.h"
#include "game/api/tp_refill.h"
#include "game/wire/service_config.h"

namespace velmor::game {
namespace {

// Failures noticed on this side get the same type as those caught from load_career below, so one
// handler for GameApiError covers both.
GameApiError career_failure(std::string message) {
  return {GameApiError::Type::RuntimeError, std::move(message)};
}

}  // namespace

// Empty has two causes: no viewer id yet, or a scenario for which scenario_family knows no prefix.
std::string CareerApi::session_family_probe() {
  if (viewer_id() == 0) return {};
  return std::string(scenario_family(scenario_id()).value_or(""));
}

// The last two parameters stand in another order than the fields of the body. All six are i64, so
// swapped arguments compile without a word; check calls against this signature.
DynValue CareerApi::exec_command(i64 command_type, i64 command_id, i64 current_turn,
                                 i64 current_vital, i64 command_group_id, i64 select_id) {
  return request(endpoint::kExecCommand, DynObject{{"command_type", command_type},
                                                   {"command_id", command_id},
                                                   {"command_group_id", command_group_id},
                                                   {"select_id", select_id},
                                                   {"current_turn", current_turn},
                                                   {"current_vital", current_vital}});
}

// An empty optional does not drop its key: event_id, chara_id and choice_number are put into the
// body in every case.
DynValue CareerApi::check_event(std::optional<i64> event_id, std::optional<i64> chara_id,
                                std::optional<i64> choice_number, i64 current_turn) {
  return request(endpoint::kCheckEvent, DynObject{{"event_id", event_id},
                                                  {"chara_id", chara_id},
                                                  {"choice_number", choice_number},
                                                  {"current_turn", current_turn}});
}

// Unlike exec_command and check_event, its endpoint is marked repeatable, so it may be asked again
// after a lost reply.
DynValue CareerApi::get_choice_reward(i64 event_id) {
  return request(endpoint::kGetChoiceReward, DynObject{{"event_id", event_id}});
}

DynValue CareerApi::reserve_race(i64 program_id, i64 current_turn) {
  return request(endpoint::kReserveRace,
                 DynObject{{"program_id", program_id}, {"current_turn", current_turn}});
}

DynValue CareerApi::race_entry(i64 program_id, i64 current_turn) {
  return request(endpoint::kRaceEntry,
                 DynObject{{"program_id", program_id}, {"current_turn", current_turn}});
}

DynValue CareerApi::running_style(i64 program_id, i64 style, i64 current_turn) {
  return request(endpoint::kRunningStyle, DynObject{{"program_id", program_id},
                                                    {"running_style", style},
                                                    {"current_turn", current_turn}});
}

// `is_short` is an i64 and not a bool, so that it enters the body as a number.
DynValue CareerApi::race_start(i64 is_short, i64 current_turn) {
  return request(endpoint::kRaceStart,
                 DynObject{{"is_short", is_short}, {"current_turn", current_turn}});
}

DynValue CareerApi::race_end(i64 current_turn) {
  return request(endpoint::kRaceEnd, DynObject{{"current_turn", current_turn}});
}

DynValue CareerApi::race_reward(i64 current_turn) {
  return request(endpoint::kRaceReward, DynObject{{"current_turn", current_turn}});
}

DynValue CareerApi::race_out(i64 current_turn) {
  return request(endpoint::kRaceOut, DynObject{{"current_turn", current_turn}});
}

// The turn comes first here, while the other race calls take it last. Both parameters are i64, so
// the compiler does not catch a swap.
DynValue CareerApi::race_continue(i64 current_turn, i64 continue_type) {
  return request(endpoint::kRaceContinue,
                 DynObject{{"current_turn", current_turn}, {"continue_type", continue_type}});
}

DynValue CareerApi::opponent_list(i64 current_turn) {
  return request(endpoint::kOpponentList, DynObject{{"current_turn", current_turn}});
}

// Takes the members by value and moves them into the body; a caller that is done with its array
// can move it in and spare a copy.
DynValue CareerApi::team_edit(DynArray members, i64 current_turn) {
  return request(endpoint::kTeamEdit, DynObject{{"team_data_array", std::move(members)},
                                                {"current_turn", current_turn}});
}

DynValue CareerApi::team_race_analyze(i64 team_race_set_id, i64 current_turn) {
  return request(endpoint::kTeamRaceAnalyze,
                 DynObject{{"race_set_id", team_race_set_id}, {"current_turn", current_turn}});
}

DynValue CareerApi::team_race_start(i64 team_race_set_id, i64 current_turn) {
  return request(endpoint::kTeamRaceStart,
                 DynObject{{"team_race_set_id", team_race_set_id}, {"current_turn", current_turn}});
}

DynValue CareerApi::team_race_end(i64 current_turn) {
  return request(endpoint::kTeamRaceEnd, DynObject{{"current_turn", current_turn}});
}

DynValue CareerApi::team_race_out(i64 current_turn) {
  return request(endpoint::kTeamRaceOut, DynObject{{"current_turn", current_turn}});
}

DynValue CareerApi::reserve_square(i64 square_id, i64 current_turn) {
  return request(endpoint::kReserveSquare,
                 DynObject{{"square_id", square_id}, {"current_turn", current_turn}});
}

DynValue CareerApi::master_square(i64 square_id, i64 current_turn) {
  return request(endpoint::kMasterSquare,
                 DynObject{{"square_id", square_id}, {"current_turn", current_turn}});
}

DynValue CareerApi::live_start(i64 current_turn) {
  return request(endpoint::kLiveStart, DynObject{{"current_turn", current_turn}});
}

DynValue CareerApi::exchange_items(DynArray rows, i64 current_turn) {
  return request(endpoint::kExchangeItems, DynObject{{"exchange_item_info_array", std::move(rows)},
                                                     {"current_turn", current_turn}});
}

DynValue CareerApi::use_items(DynArray rows, i64 current_turn) {
  return request(endpoint::kUseItems, DynObject{{"use_item_info_array", std::move(rows)},
                                                {"current_turn", current_turn}});
}

// This request and the two exchanges below carry no current_turn, because they act on the account
// and not on a turn of the career.
DynValue CareerApi::item_show_exchange() {
  return request(endpoint::kItemShowExchange, DynObject{});
}

DynValue CareerApi::item_exchange(i64 exchange_id, i64 count, i64 current_num,
                                  std::string_view get_list_time) {
  return request(endpoint::kItemExchange, DynObject{{"exchange_id", exchange_id},
                                                    {"count", count},
                                                    {"current_num", current_num},
                                                    {"get_list_time", get_list_time}});
}

// Sends the purchases and the items used in one request. Both parameters are arrays, so their
// order is the only thing that tells them apart at the call.
DynValue CareerApi::item_exchange_multi(DynArray exchanges, DynArray used_items,
                                        std::string_view get_list_time) {
  return request(endpoint::kItemExchangeMulti,
                 DynObject{{"exchange_item_info_array", std::move(exchanges)},
                           {"use_item_info_array", std::move(used_items)},
                           {"get_list_time", get_list_time}});
}

// `tp_info` is sent as the caller gives it and is not read from the cache here. After
// spark_tp_refill, pass on the value it answered, or the body still shows the TP from before the
// refill.
DynValue CareerApi::spark_reroll(i64 lottery_count, i64 use_tp, const DynValue& tp_info) {
  return request(
      endpoint::kSparkReroll,
      DynObject{{"lottery_count", lottery_count}, {"use_tp", use_tp}, {"tp_info", tp_info}});
}

DynValue CareerApi::spark_tp_refill(i64 units, std::string_view source) {
  // The refill is asked for in TP and not in units: at 30 TP each, 2 units ask for 60.
  TpRefillOutcome outcome = tp_refill_send(*this, units * kTpPerRefill, source);
  // Only a refill that gained nothing and still falls short is a failure. A partial one, say 30
  // gained of 60, returns normally, so the caller must read the new TP from the answer.
  if (outcome.gained == 0 && outcome.shortfall > 0) {
    throw career_failure(outcome.note.empty() ? "no TP drink could be used" : outcome.note);
  }
  // The move is needed to avoid a copy, since a member of a local is not moved from implicitly on
  // return.
  return std::move(outcome.tp_info);
}

DynValue CareerApi::minigame_end(i64 current_turn, i64 result_state, i64 result_value,
                                 DynValue result_detail_array) {
  // The three result fields travel nested under "result", beside the turn and not next to it as
  // flat keys. The detail array is sent even when the caller left it at its default.
  DynValue result = DynObject{{"result_state", result_state},
                              {"result_value", result_value},
                              {"result_detail_array", std::move(result_detail_array)}};
  return request(endpoint::kMinigameEnd,
                 DynObject{{"current_turn", current_turn}, {"result", std::move(result)}});
}

// `name` is only viewed, so its text must stay alive during the call. The endpoint built here
// keeps `repeatable` at false, and the arguments go out untouched, so the caller adds current_turn
// itself where it is needed.
DynValue CareerApi::scenario_call(std::string_view name, DynValue arguments) {
  return request(Endpoint{name}, std::move(arguments));
}

DynValue CareerApi::hard_reset() {
  // Stands outside the try block: when the reset itself is refused, its own error reaches the
  // caller and no reload is attempted.
  request(endpoint::kHardReset, DynObject{});
  // Holds for a reload that succeeds but has no chara_info; an error from load_career replaces it
  // below.
  std::string reason = "the game shows no running career";
  try {
    DynValue state = load_career();
    if (state["data"]["chara_info"].truthy()) return state;
  } catch (const GameApiError& error) {
    // These two codes get a message of their own. The throw leaves the handler at once, so it does
    // not reach the general failure at the end.
    if (game_error_has_code(error, {result_code::kSessionExpired, result_code::kWrongState})) {
      throw career_failure(fmt::format("Cannot recover training state: {}", error.what()));
    }
    reason = error.message();
  }
  throw career_failure(fmt::format("Failed to load career state after hard reset: {}", reason));
}

DynValue CareerClientApi::career_start_send(const CareerStartRecord& record) {
  // Comes before the request so that the start goes out with the scenario selected that its body
  // names.
  scenario_select(record.scenario_id);
  return request(endpoint::kCareerStart, start_payload_build(record));
}

}  // namespace velmor::game
