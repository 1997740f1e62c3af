/*
 * Decides the next step of a Grand Live turn without carrying it out. The checks form a chain in
 * which the first that applies wins: a finished career, pending events, the ended playing state,
 * lessons, the live, and last the ordinary turn. The poll counter in the strategy context outlives
 * a call and lets repeated asks on one turn move from polling to reloading to finishing.
 */
#include "career/grand_live/grand_live_turn_step.h"

#include "career/decision/lesson_planner.h"
#include "career/decision/turn_settle.h"
#include "career/state/reply_readers.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("grand_live");

// Playing state 5 usually clears when the game is asked again. If neither polling nor reloading
// clears it, it is the screen at the end of the career.
StrategyStep playing_state_5_settle(std::optional<EndScreenPolls>& polls, i64 turn) {
  constexpr i64 kPolls = 3;
  constexpr i64 kReloads = 2;
  // A counter left from another turn does not count here, so the polls start again from 1.
  if (!polls || polls->turn != turn) polls = EndScreenPolls{.turn = turn};
  const i64 count = ++polls->count;

  // Counts 1 to 3 poll, 4 and 5 reload, and from 6 on the career is finished. The cheaper attempts
  // go first because finishing cannot be taken back.
  if (count <= kPolls) {
    return {
        .action = StepAction::Event,
        .args = DynObject{{"event_id", 0}, {"current_turn", turn}},
        .reason = fmt::format("ps5 settle with no pending event - polling ({}/{})", count, kPolls),
        .first_send = true};
  }
  if (count <= kPolls + kReloads) {
    StrategyStep reload =
        step_on_turn(StepAction::Reload, turn,
                     fmt::format("ps5 persisted through polling - reloading career state ({}/{})",
                                 count - kPolls, kReloads));
    reload.first_send = true;
    return reload;
  }
  kLog.info(
      "Grand Live: playing_state 5 survived {} polls and {} reloads at turn {} - this is the "
      "career-end screen, finishing it.",
      kPolls, kReloads, turn);
  return step_on_turn(StepAction::Finish, turn,
                      fmt::format("career-end screen at turn {} (playing_state 5 never cleared) - "
                                  "finishing and moving to the next career",
                                  turn));
}

StrategyStep scenario_step(StepAction action, i64 turn, std::string reason) {
  StrategyStep step = step_on_turn(action, turn, std::move(reason));
  step.scenario_step = true;
  return step;
}

}  // namespace

StrategyStep grand_live_turn_step(const StrategyAsk& ask) {
  const DynValue& data = ask.data();
  const i64 turn = chara_info_turn(data);
  const i64 playing_state = py_int_or_zero(ask.chara_info["playing_state"]);

  if (career_is_finished(data)) return turn_step_settle(ask);
  // Events go before the playing state, so an ended state with an event still pending is answered
  // as an event and does not use up a poll.
  if (const DynValue& events = data["unchecked_event_array"]; events.truthy()) {
    return event_choice_read(ask.chara_info, events);
  }
  if (playing_state == playing::kEnded)
    return playing_state_5_settle(ask.context.end_screen_polls, turn);
  // The playing state has moved on, so a later return to the ended state on this same turn gets
  // its full number of polls. The two returns further up leave the counter as it is.
  ask.context.end_screen_polls.reset();

  // The planner is asked here just to learn whether there is a lesson to take. The step carries
  // the reason but not the square, since the lessons step asks the planner again. Once it names
  // nothing, control falls through to the live or the ordinary turn.
  if (ask.context.lessons && grand_live_decision_due(data)) {
    if (const auto first = ask.context.lessons->next_lesson(ask.context, data, ask.preset)) {
      return scenario_step(StepAction::Lessons, turn,
                           first->reason.empty() ? "Grand Live lessons"
                                                 : "Grand Live lessons, first: " + first->reason);
    }
  }
  if (playing_state == playing::kLiveReady) {
    return scenario_step(StepAction::LivePerform, turn, "Grand Live performance");
  }
  return turn_step_settle(ask);
}

bool grand_live_decision_due(const DynValue& data) {
  if (data.contains("single_mode_finish_common") || data.get("unchecked_event_array").truthy()) {
    return false;
  }
  const DynValue& chara_info = data["chara_info"];
  // Being ready for the live counts as free as well, so that songs can still be learned before the
  // performance uses the queue.
  return !is_one_of(py_int_or_zero(chara_info.get("state")), kGoalFailedState,
                    kCareerCompleteState) &&
         is_one_of(py_int_or_zero(chara_info["playing_state"]), playing::kChoosing,
                   playing::kLiveReady);
}

}  // namespace velmor::career
