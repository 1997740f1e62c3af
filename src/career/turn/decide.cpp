/*
 * Asks the strategy what to do and records the answer. When it picks a command, shopping and event
 * settling come first, and if they changed anything the strategy is asked again with the new
 * state. The decision that stands then goes to the trace, the career log, the snapshot and the
 * turn details. All of this happens before the action is carried out, so the records show the
 * state that the decision was made on.
 */
#include "career/turn/decide.h"

#include "career/events/pending_events.h"
#include "career/history/decision_trace.h"
#include "career/mant/shop_phase.h"
#include "career/records/career_numbers.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "career/turn/command_refusals.h"
#include "career/turn/strategy_call.h"
#include "career/turn/turn_header.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

void log_decision(const TurnContext& turn, const StrategyStep& decision) {
  DynObject payload;
  for (const auto& [key, value] : decision.args.members()) {
    // Members whose names start with an underscore are kept out of the log line.
    if (!key.starts_with('_')) payload.set(key, value);
  }
  kRunnerLog.debug("decision t{}: {} ({}) payload={}", turn.turn_info()["turn"],
                   action_name(decision.action), decision.reason, DynValue(std::move(payload)));
}

// The entry of the turn's command list that a `TurnCommand` was made from, or else the command.
DynValue chosen_command_entry(const DynValue& state, const DynValue& command) {
  // Compares type and id but not the target, and the first match wins. The shop phase thus gets
  // the game's own entry, or the bare command if the list has no match.
  const RefusedCommand wanted = command_key_of(command);
  for (const DynValue& entry : py_items(state["data"].get("home_info").get("command_info_array"))) {
    const RefusedCommand key = command_key_of(entry);
    if (key.command_type == wanted.command_type && key.command_id == wanted.command_id)
      return entry;
  }
  return command;
}

// Answers whether anything happened that the strategy did not know when it chose the command.
bool prepare_for_command(CareerRunner& runner, TurnContext& turn, const DynValue& command) {
  // A reference, so settling the events writes straight into `turn`.
  DynValue& state = turn.career_state;
  ItemCounts items;
  // The shop phase needs a scenario with a shop. It is also skipped once a stop is requested, but
  // the events below are still settled.
  if (scenario_name_or_default(runner.career.settings).scenario_shop &&
      !runner.run_state.stop_requested()) {
    items = mant_shop_phase(runner, state, chosen_command_entry(state, command));
  }
  // Read after the shopping, so events that came of it count, and before the settling, which deals
  // with them.
  const bool had_events = unchecked_events_get(state);
  state = with_events_settled(runner, std::move(state));
  return items.bought > 0 || items.used > 0 || had_events;
}

// The first ask keeps quiet in case it is overtaken, so a decision that stands is asked for once
// more, for its lines in the log.
StrategyStep ask_strategy(CareerRunner& runner, TurnContext& turn, StepMemory& memory) {
  StrategyStep decision = strategy_turn_call(runner, turn, /*first_ask=*/true);
  // Taken from the first ask alone. The next career_step reads it to decide whether the step
  // counts towards a stuck turn.
  memory.hold = decision.first_send;
  log_decision(turn, decision);

  const bool is_command = decision.action == StepAction::Command;
  if (is_command && prepare_for_command(runner, turn, decision.args)) {
    // The strategy reads `turn`, so the header must match the changed state before the second ask.
    turn_header_refresh(runner, turn, memory);
    // The new answer may be something other than a command. It is not prepared again, so a step
    // shops at most once.
    return strategy_turn_call(runner, turn, /*first_ask=*/false);
  }
  if (is_command || decision.action == StepAction::Idle) {
    // Nothing has changed since the first ask, so the answer is dropped and `decision` is
    // returned.
    strategy_turn_call(runner, turn, /*first_ask=*/false);
  }
  return decision;
}

void note_in_career_log(CareerLog& log, const TurnContext& turn, const StrategyStep& decision) {
  // The row is that of the turn named in the decision, or the context's turn when the decision
  // names none.
  DynObject& row = log.turn_row(py_int_or(decision.args["current_turn"], turn.turn));
  row.set("current_command", decision.args);
  row.set("selected_action", action_name(decision.action));
  row.set("decision_reason", decision.reason);
  row.set("current_action_taken", action_name(decision.action));
}

// With items A and B used and the reason "train speed", the text is "Used: A, B, train speed". A
// race keeps its plain reason.
std::string reason_with_items_used(const RunState& run_state, i64 turn,
                                   const StrategyStep& decision) {
  // `used` refers into the shared status, so the lock must be held until the names have been
  // copied.
  const auto shared = run_state.lock();
  const DynValue& used = shared->status["turn_details"][std::to_string(turn)]["items_used"];
  if (decision.action == StepAction::Race || !used.truthy()) return decision.reason;

  std::vector<std::string> names;
  for (const DynValue& name : used.items()) names.push_back(py_str(name));
  return fmt::format("Used: {}, {}", join(names, ", "), decision.reason);
}

}  // namespace

StrategyStep career_decide(CareerRunner& runner, TurnContext& turn, StepMemory& memory) {
  StrategyStep decision = ask_strategy(runner, turn, memory);

  decision_trace_write(runner, turn, decision);
  if (runner.career.log) note_in_career_log(*runner.career.log, turn, decision);
  state_snapshot_write(runner, turn.career_state);

  // Built after the strategy was asked, because the shop phase runs during that call and may use
  // items.
  turn.reason_text = reason_with_items_used(runner.run_state, turn.turn, decision);
  turn_detail_log(runner, action_name(decision.action), turn.turn, turn.reason_text);
  return decision;
}

}  // namespace velmor::career
