/*
 * Answers a turn by testing what is still open in the reply, in a fixed order: the end of the
 * career, pending events, a race under way, a race to enter, then a command. The first match
 * returns, so a new race or command is considered only when nothing is left to settle. Races come
 * from the advisor first, and a learned engine may add one that the advisor's check lets through.
 */
#include "career/decision/turn_settle.h"

#include "career/decision/decision_log.h"
#include "career/decision/learned_player.h"
#include "career/decision/training_decision.h"
#include "career/grand_masters/venus_rows.h"
#include "career/races/race_advisor.h"
#include "career/state/career_calendar.h"
#include "career/state/reply_readers.h"
#include "career/state/turn_command.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Before and after the race itself, the playing state is believed only when a race is named.
bool is_race_in_progress(const DynValue& race_start_info, const DynValue& playing_state) {
  const bool names_a_race = race_start_info.get("program_id").truthy();
  if (playing_state == playing::kRaceRunning) return true;
  // With program_id 0, a state that playing::is_race accepts still gives false, unless it is
  // kRaceRunning, which was answered above.
  return names_a_race && playing_state.is_number() &&
         playing::is_race(dyn_int_key(playing_state).value_or(0));
}

// Gives the reason against the race; an empty result means that it may be run. A check that throws
// an Error becomes a refusal too, so an extra race doesn't abort the turn.
std::optional<std::string> race_refusal(const StrategyAsk& ask, i64 program_id) {
  RaceAdvisor* advisor = ask.services.race_advisor;
  if (!advisor) return "no race planner";
  try {
    return advisor->race_refusal_for_turn(ask.data(), ask.preset, program_id);
  } catch (const Error& error) {
    return fmt::format("planner check failed: {}", error.what());
  }
}

// A learned engine may add a race, but only for a fan goal and only one that the advisor accepts.
std::optional<StrategyStep> fan_goal_race_choice(const StrategyAsk& ask, const DynValue& turn) {
  if (!ask.context.engine_hooks) return std::nullopt;
  const auto pick = ask.context.engine_hooks->race_pick(
      venus_reply_unfold(ask.data()), failed_command_ids(ask.inputs.failed_commands));
  if (!pick) return std::nullopt;

  const DecisionLog log(ask.first_ask);
  // The goal is known only from this tag in the engine's reason text.
  if (!contains(pick->reason, "[fan goal]")) {
    log.line(
        fmt::format("{}: not run - a race the model picks on a free turn is not run (B780); "
                    "today's engine decides the turn",
                    pick->reason));
    return std::nullopt;
  }
  if (const auto refusal = race_refusal(ask, pick->id)) {
    log.line(
        fmt::format("{}: not run - {}; the turn is decided without it", pick->reason, *refusal));
    return std::nullopt;
  }
  // race_refusal refuses when there is no advisor, so the pointer is set here.
  const std::string label = ask.services.race_advisor->race_label_for(pick->id);
  return race_step(pick->id, turn, label.empty() ? pick->reason : label + " - " + pick->reason);
}

StrategyStep command_step(const StrategyAsk& ask) {
  const std::optional<DynValue> command = decide_training(ask);
  if (!command || !command->truthy()) return no_action_step();
  // decide_training has just written the reason into the inputs, so it can't be read before that
  // call.
  const std::string reason = ask.inputs.decision_reason.value_or("");
  return {StepAction::Command, turn_command_read(*command, ask.chara_info),
          reason.empty() ? "URA Command Exec" : reason};
}

}  // namespace

StrategyStep turn_step_settle(const StrategyAsk& ask) {
  const DynValue& data = ask.data();
  const DynValue& playing_state = ask.chara_info["playing_state"];
  const auto turn_or = [&](i64 fallback) { return py_dict_get(ask.chara_info, "turn", fallback); };

  if (career_is_finished(data)) {
    return step_on_turn(StepAction::Finish, turn_or(kLastCareerTurn), "finished");
  }
  // Comes before the events, so an ended career finishes even with some pending. Unity Cup, which
  // answers them first, does so before it calls this.
  if (playing_state == playing::kEnded) {
    return step_on_turn(StepAction::Finish, turn_or(kLastCareerTurn), "goal failed");
  }
  if (const DynValue& events = data["unchecked_event_array"]; events.truthy()) {
    return event_choice_read(ask.chara_info, events);
  }
  if (is_race_in_progress(data["race_start_info"], playing_state)) {
    return resume_race_step(turn_or(1), data["race_start_info"], ask.chara_info);
  }
  if (auto race = advisor_race_choice(ask, turn_or(1))) return *race;
  if (auto race = fan_goal_race_choice(ask, turn_or(1))) return *race;
  return command_step(ask);
}

std::optional<StrategyStep> advisor_race_choice(const StrategyAsk& ask, const DynValue& turn) {
  RaceAdvisor* advisor = ask.services.race_advisor;
  if (!advisor) return std::nullopt;
  // 0 stands for no race. The race by choice is asked for only when the turn has no goal race, so
  // it can't displace one.
  i64 program_id = advisor->goal_race_for_turn(ask.data(), ask.preset);
  if (program_id == 0) program_id = advisor->pick_race_for_turn(ask.data(), ask.preset);
  if (program_id == 0) return std::nullopt;
  return race_step(program_id, turn, advisor->race_label_for(program_id));
}

}  // namespace velmor::career
