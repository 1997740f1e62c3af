/*
 * Builders for steps that several decision paths share, so that a given action carries the same
 * argument names wherever it is made. They only assemble values and do not touch the ask or its
 * context.
 */
#include "career/decision/strategy_ask.h"

#include "career/events/pending_events.h"
#include "core/value/value.h"

namespace velmor::career {

StrategyStep step_on_turn(StepAction action, DynValue turn, std::string reason) {
  return {action, DynObject{{"current_turn", std::move(turn)}}, std::move(reason)};
}

StrategyStep event_choice_read(const DynValue& chara_info, const DynValue& events) {
  const DynValue event = first_pending_event(events);
  // A reply without a turn is answered as turn 1.
  return {StepAction::Event, event_choice_request(event, py_dict_get(chara_info, "turn", 1)),
          "event"};
}

StrategyStep resume_race_step(DynValue turn, DynValue race_start_info, const DynValue& chara_info) {
  // Passes on the race start info and the trainee from the reply, so the step can be carried out
  // from its own arguments.
  return {.action = StepAction::RaceProgress,
          .args = DynObject{{"current_turn", std::move(turn)},
                            {"phase", "start"},
                            {"race_start_info", std::move(race_start_info)},
                            {"chara_info", chara_info}},
          .reason = "resume race"};
}

StrategyStep race_step(i64 program_id, DynValue turn, std::string reason) {
  return {.action = StepAction::Race,
          .args = DynObject{{"program_id", program_id}, {"current_turn", std::move(turn)}},
          .reason = std::move(reason),
          .scenario_step = true};
}

StrategyStep no_action_step() { return {StepAction::Idle, DynObject{}, "no action"}; }

}  // namespace velmor::career
