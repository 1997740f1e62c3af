/*
 * Works through the events that a career reply still lists as unchecked, sending one answer per
 * event. pending_events_settle loops, handing the newest reply to answer_first_event, which turns
 * the first event into a request for check_event_flow. A request that carries its event under
 * "_event" is decided here from preview, event book and overrides; one without it is sent with the
 * choice it already holds. Each reply replaces the one before, so the next round sees the events
 * as the game now lists them. The run's stop flag is tested before each event and again before
 * anything is sent.
 */
#include "career/events/event_settling.h"

#include "career/events/choice_overrides.h"
#include "career/events/event_choice.h"
#include "career/events/pending_events.h"
#include "career/events/reward_texts.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/api/career_api.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

// In Grand Masters this event lists no options, yet the game waits for the second one.
constexpr i64 kHiddenChoiceEvent = 205028;
// Options are numbered from 1 when sent, so this is the second.
constexpr i64 kHiddenChoice = 2;

// Null stays an absent argument for the API call instead of turning into a number.
std::optional<i64> optional_int(const DynValue& value) {
  return value.is_null() ? std::nullopt : std::optional(py_int(value));
}

void capture_choice(CareerRunner& runner, const DynValue& turn, const DynValue& event_id,
                    const DynValue& event, const DynValue& choice_number) {
  // A turn that cannot be converted drops only the capture; the choice itself still goes ahead.
  if (const std::optional<i64> number = attempt([&] { return py_int_or_zero(turn); })) {
    capture_event(runner, "event_choice_made", {},
                  DynObject{{"turn", *number},
                            {"event_id", event_id},
                            {"story_id", event["story_id"]},
                            {"choice_number", choice_number}});
  }
}

DynValue send_finished_choice(CareerRunner& runner, const DynValue& request, const DynValue& turn) {
  // Without an id there is nothing to answer, so the freshly loaded career state takes the place
  // of the reply and the caller can go on from it.
  if (!request.contains("event_id")) {
    turn_detail_event(runner, "recover", turn,
                      "event requested without event_id, forcing state refresh");
    return career_state_load(runner);
  }
  // The keys are checked before the call, so a request with an unknown one throws without anything
  // being sent. "_event" and "_current_turn" are accepted although they are not passed on.
  for (const auto& [key, value] : request.members()) {
    if (!is_one_of(key, "event_id", "chara_id", "current_turn", "choice_number", "_event",
                   "_current_turn")) {
      throw type_error(fmt::format("check_event() got an unexpected keyword argument '{}'", key));
    }
  }
  return runner.api.check_event(
      optional_int(request["event_id"]), optional_int(request["chara_id"]),
      optional_int(request["choice_number"]), py_int_or_zero(request["current_turn"]));
}

void log_reward_preview(const data::GameDataSnapshot& game_data, const DynValue& event,
                        const DynValue& preview) {
  const std::string story = py_str(py_dict_get(event, "story_id", ""));
  kRunnerLog.debug("[REWARD] Event: [{}] (Story ID: {})",
                   py_str_or(game_data.event_names[story], "Unknown Event"), story);
  const RewardNames names{.charas = game_data.chara_names, .skills = game_data.skill_data};
  for (const EventOptionRow& row : event_option_rows(names, preview)) {
    kRunnerLog.debug("[REWARD] Choice {}:", row.select_index);
    for (const EventOptionRow::Effect& effect : row.effects) {
      kRunnerLog.debug("[REWARD]   -> {}", join(effect.texts, " or "));
    }
  }
}

// Null when the game gives no preview; the event can be decided without one.
DynValue reward_preview(CareerRunner& runner, const DynValue& request, const DynValue& event) {
  DynValue preview;
  try {
    // With a single choice there is nothing to compare, so the game is not asked and the preview
    // stays null.
    if (event_single_choice(event)) return preview;
    const DynValue reply = runner.api.get_choice_reward(py_int(py_getitem(request, "event_id")));
    // Stored before it is logged: if the logging throws an Error, the handler below warns and the
    // preview is still returned.
    preview = reply.get("data").get("choice_reward_array");
    log_reward_preview(*runner.career.data, event, preview);
  } catch (const game::CallStopped&) {
    // A stopped call has to reach the caller; treated like other errors, it would pass for a
    // missing preview and the event would still be decided.
    throw;
  } catch (const Error& error) {
    kRunnerLog.warn("get_choice_reward failed: {}", error.what());
  }
  return preview;
}

// The answer starts at 1 and stays there when the strategy turns evaluation off. The overrides run
// in both cases and come last, so they have the final say over the pick.
i64 decide_answer(CareerRunner& runner, const OpenEvent& open) {
  const CareerState& career = runner.career;
  EventPickResult pick{.answer = 1};
  if (career.strategy.event_evaluation) {
    // Refreshed ahead of the pick, so that the pick and the overrides work from the same state of
    // the book.
    runner.event_book.refresh();
    pick = event_choice_pick(runner.event_book, runner.event_recorder, open, career.settings);
  }
  return choice_overrides_apply(career.strategy, runner.event_book, open, pick,
                                career.last_training_command);
}

DynValue decide_and_send(CareerRunner& runner, const DynValue& request, const DynValue& turn,
                         const DynValue& state) {
  const DynValue& event = request["_event"];
  const DynValue preview = reward_preview(runner, request, event);
  // A null preview passes no rows on, and the decision has to do without the game's figures.
  const i64 answer =
      decide_answer(runner, {.event = event, .reward_rows = preview.items(), .state = state});

  // The detail event and the capture both come before the send, so the chosen answer is on record
  // even when the call fails.
  turn_detail_event(runner, "event_choice", turn,
                    fmt::format("{} -> {}", request["event_id"], answer));
  capture_choice(runner, turn, request["event_id"], event, answer);
  const std::optional<i64> event_id = optional_int(py_getitem(request, "event_id"));
  return runner.api.check_event(event_id, optional_int(py_dict_get(event, "chara_id")), answer,
                                py_int_or_zero(turn));
}

// The turn in the reply goes first, then the one the run last stored, and 1 when neither is known.
DynValue turn_of_event(const CareerRunner& runner, const DynValue& data) {
  DynValue turn = data.get("chara_info").get("turn");
  if (turn.is_null()) turn = runner.run_state.get("turn");
  return turn.is_null() ? 1 : turn;
}

bool has_hidden_choice(const CareerRunner& runner, const DynValue& event) {
  return runner.career.strategy.scenario_kind == ScenarioKind::GrandMasters &&
         event_id_of(event) == kHiddenChoiceEvent &&
         event["event_contents_info"]["choice_array"].items().empty();
}

// Only the first: the reply to it lists those that remain.
DynValue answer_first_event(CareerRunner& runner, const DynValue& reply) {
  const DynValue event = first_pending_event(reply["data"]["unchecked_event_array"]);
  const DynValue turn = turn_of_event(runner, reply["data"]);
  DynValue request = event_choice_request(event, turn);
  // Captured here because send_finished_choice records nothing, whereas decide_and_send captures
  // its own answer. The hidden choice is set first, so that the number captured is the number
  // sent.
  if (event_single_choice(event)) {
    if (has_hidden_choice(runner, event)) request.set("choice_number", kHiddenChoice);
    capture_choice(runner, turn, event["event_id"], event, request["choice_number"]);
  }
  return check_event_flow(runner, request, reply);
}

}  // namespace

// The limit bounds the loop even if the game keeps listing events after each answer. A limit of 0
// gives the reply back untouched.
DynValue pending_events_settle(CareerRunner& runner, DynValue reply, int event_limit) {
  for (int answered = 0; answered < event_limit; ++answered) {
    if (runner.run_state.stop_requested() || !unchecked_events_get(reply)) break;
    reply = answer_first_event(runner, reply);
  }
  return reply;
}

DynValue check_event_flow(CareerRunner& runner, const DynValue& request, const DynValue& state) {
  // Tested ahead of both paths, so a stopped run sends no answer and does not reload the state
  // either.
  if (runner.run_state.stop_requested()) return DynObject{};
  const DynValue turn = py_dict_get(request, "_current_turn", 0);
  return request["_event"].truthy() ? decide_and_send(runner, request, turn, state)
                                    : send_finished_choice(runner, request, turn);
}

}  // namespace velmor::career
