/*
 * Routes a turn to its scenario after one shared check for a career whose finish is still to send.
 * URA Finale has no step of its own and goes straight to turn_step_settle, where Unity Cup also
 * ends up when no team race is on. The ask carries the caller's inputs by reference, so the
 * reasons and evaluations that a step writes there reach the caller beside the returned step.
 */
#include "career/decision/turn_step.h"

#include "career/decision/mant_turn_step.h"
#include "career/decision/turn_settle.h"
#include "career/grand_live/grand_live_turn_step.h"
#include "career/grand_masters/grand_masters_turn_step.h"
#include "career/scoring/unity_score.h"
#include "career/state/career_calendar.h"
#include "career/state/reply_readers.h"
#include "core/value/value.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {
namespace {

std::optional<StrategyStep> unsent_finish(const DynValue& data) {
  const DynValue& chara_info = data["chara_info"];
  // Pending events hold this finish back: the turn then goes on to the scenario's step, and the
  // finish is given once the list is empty.
  if (chara_info["playing_state"].as_int() != playing::kFinishUnsent ||
      data["unchecked_event_array"].truthy()) {
    return std::nullopt;
  }
  const DynValue turn = py_dict_get(chara_info, "turn", kLastCareerTurn);
  return step_on_turn(StepAction::Finish, turn,
                      fmt::format("career ended at turn {} with its finish still to send - "
                                  "finishing and moving to the next career",
                                  turn));
}

// How much of the team race is left to play.
std::optional<std::string_view> team_race_phase(i64 playing_state) {
  switch (playing_state) {
    case playing::kTeamRaceReady: return "full";
    case playing::kTeamRaceRunning: return "end";
    case playing::kTeamRaceOver: return "out";
    default: return std::nullopt;
  }
}

StrategyStep unity_cup_turn_step(const StrategyAsk& ask) {
  const i64 playing_state = py_int_or_zero(ask.data().get("chara_info").get("playing_state"));
  // A finished career skips the team race and reaches the Finish step in turn_step_settle.
  if (!career_is_finished(ask.data())) {
    const auto phase = team_race_phase(playing_state);
    const DynValue& events = ask.data()["unchecked_event_array"];
    // turn_step_settle would answer kEnded with a finish before it looks at events, and a team
    // race phase returns below, so events in these states are answered here.
    if (events.truthy() && (phase || playing_state == playing::kEnded)) {
      return event_choice_read(ask.chara_info, events);
    }
    if (phase) {
      return {.action = StepAction::TeamRace,
              .args = DynObject{{"current_turn", py_dict_get(ask.chara_info, "turn", 1)},
                                {"phase", *phase}},
              .reason = fmt::format("unity cup team race ({})", *phase),
              .scenario_step = true};
    }
  }
  // Writes into the commands of the reply itself, so it has to run before turn_step_settle reads
  // them.
  if (roster::training_engine_matches(ask.preset)) unity_eclipse_annotate(ask.inputs.data);
  return turn_step_settle(ask);
}

}  // namespace

StrategyStep career_turn_step(StrategyContext& context, const StrategyServices& services,
                              StrategyInputs& inputs, const DynValue& preset, bool first_ask) {
  if (auto finish = unsent_finish(inputs.data)) return *finish;

  // The scenarios change the commands in place, but never the trainee.
  const DynValue no_trainee = DynObject{};
  // no_trainee is a named local so that it lives as long as the ask that may refer to it.
  const DynValue& chara_info = py_or(inputs.data["chara_info"], no_trainee);
  const StrategyAsk ask{context, services, inputs, preset, chara_info, first_ask};
  switch (context.scenario_kind) {
    case ScenarioKind::UnityCup: return unity_cup_turn_step(ask);
    case ScenarioKind::GrandLive: return grand_live_turn_step(ask);
    case ScenarioKind::Mant: return mant_turn_step(ask);
    case ScenarioKind::GrandMasters: return grand_masters_turn_step(ask);
    case ScenarioKind::UraFinale: break;
  }
  return turn_step_settle(ask);
}

}  // namespace velmor::career
