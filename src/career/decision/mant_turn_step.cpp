/*
 * Turns one reply into the next step by going through the possible situations in a fixed order,
 * where the first that applies wins. A finished career, pending events and a race under way come
 * before any free choice; after them the advisor may name a race, and only then do the rules pick
 * a command.
 */
#include "career/decision/mant_turn_step.h"

#include "career/decision/turn_settle.h"
#include "career/rules/mant_turn_decision.h"
#include "career/state/career_calendar.h"
#include "career/state/reply_readers.h"
#include "career/state/turn_command.h"
#include "core/value/value.h"

namespace velmor::career {

StrategyStep mant_turn_step(const StrategyAsk& ask) {
  const DynValue& data = ask.data();
  // Stays optional because the fallback differs: finish steps report kLastCareerTurn, race steps
  // 0.
  const std::optional<i64> turn = json_int(ask.chara_info["turn"]);
  const i64 playing_state = json_int(ask.chara_info["playing_state"]).value_or(0);
  const auto finish = [&](const char* reason) {
    return step_on_turn(StepAction::Finish, turn.value_or(kLastCareerTurn), reason);
  };

  if (!data["single_mode_finish_common"].is_null()) return finish("finished");
  // Comes before the test for a complete career, so that events still pending are answered before
  // it is finished.
  if (const DynValue& events = data["unchecked_event_array"]; !events.items().empty()) {
    return event_choice_read(ask.chara_info, events);
  }
  if (json_int(ask.chara_info["state"]) == kCareerCompleteState) return finish("ready to finish");
  if (playing::is_race(playing_state)) {
    return {.action = StepAction::RaceProgress,
            .args = DynObject{{"current_turn", turn.value_or(0)},
                              {"race_start_info", data["race_start_info"]},
                              {"chara_info", data["chara_info"]}},
            .reason = fmt::format("resume race (state {})", playing_state)};
  }
  if (playing_state == playing::kEnded) return finish("goal failed / career end");
  if (auto race = advisor_race_choice(ask, turn.value_or(0))) return *race;

  const std::optional<DynValue> command = mant_turn_decide(ask);
  if (!command) return no_action_step();
  return {StepAction::Command, turn_command_read(*command, ask.chara_info),
          scorer_command_label(*command)};
}

}  // namespace velmor::career
