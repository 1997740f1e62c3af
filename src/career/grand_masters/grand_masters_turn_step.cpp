/*
 * Decides the step for one turn by going down a fixed list of cases, where the first match wins: a
 * finished career, a phase of a goddess race, waiting events, an ordinary race under way, an ended
 * state, and last the free choice. The note of the held wisdom in the context is brought up to
 * date before the cases that can return early. On a free choice the goddesses' rows are folded
 * into the reply in place, then the finale race and the wisdom get their chance. What no case
 * takes goes to turn_step_settle.
 */
#include "career/grand_masters/grand_masters_turn_step.h"

#include <algorithm>

#include "career/decision/turn_settle.h"
#include "career/grand_masters/goddess_wisdom.h"
#include "career/grand_masters/venus.h"
#include "career/grand_masters/venus_rows.h"
#include "career/state/career_calendar.h"
#include "career/state/commands.h"
#include "career/state/reply_readers.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Keeps the turn on which the present wisdom was first seen, so seeing the same one again must not
// move it. Wisdom 9041 seen on turns 20 and 21 stays noted with 20; if 9040 is there on turn 22,
// the note becomes 9040 with 22. An id of 0 clears it.
void note_held_wisdom(std::optional<HeldWisdom>& seen, const DynValue& venus_data, i64 turn) {
  if (!venus_data.truthy()) return;  // not every reply carries the scenario's data
  const i64 wisdom = held_wisdom_id(venus_data);
  if (wisdom == 0) {
    seen.reset();
  } else if (!seen || seen->spirit_id != wisdom) {
    seen = HeldWisdom{wisdom, turn};
  }
}

// The place in the last attempt at this turn's goddess race, when there is one.
std::optional<i64> goddess_race_placing(const DynValue& venus_data, i64 turn) {
  std::optional<i64> placing;
  i64 last_attempt = 0;
  for (const DynValue& race : py_items(venus_data["venus_race_history_array"])) {
    if (py_int_or_zero(py_dict_get(race, "turn")) != turn) continue;
    const i64 attempt = py_int_or_zero(race["race_num"]);
    const i64 rank = py_int_or_zero(race["result_rank"]);
    // A rank below 1 is no result yet and is passed over. The highest race_num wins whatever the
    // order of the list: attempt 1 in third place and attempt 2 in first give 1 either way round.
    if (rank >= 1 && (!placing || attempt > last_attempt)) {
      placing = rank;
      last_attempt = attempt;
    }
  }
  return placing;
}

// Each phase of a goddess race has a playing state of its own, and a call that leads out of it.
std::optional<StrategyStep> venus_race_pick(const StrategyAsk& ask, i64 playing_state, i64 turn) {
  // The order matters: the distance of the playing state from kGoddessRaceEntry is the index here,
  // so kGoddessRaceEntry + 2 means venus_race_end. A state outside these four is left to the later
  // cases.
  constexpr std::string_view kCalls[] = {"venus_race_entry", "venus_race_start", "venus_race_end",
                                         "venus_race_out"};
  if (playing_state < playing::kGoddessRaceEntry ||
      playing_state >= playing::kGoddessRaceEntry + std::ssize(kCalls)) {
    return std::nullopt;
  }
  const std::string_view call = kCalls[playing_state - playing::kGoddessRaceEntry];
  const DynValue& venus_data = venus_data_of(ask.data());

  const DynValue& program = venus_data["venus_race_condition"]["program_id"];
  std::string reason =
      fmt::format("Goddess race t{}{}: {}", turn,
                  program.truthy() ? fmt::format(" (program {})", program) : "", call);
  if (call == "venus_race_out") {
    if (const auto placing = goddess_race_placing(venus_data, turn)) {
      reason += fmt::format(" - she placed {}", *placing);
    }
  }
  const DynObject args = call == "venus_race_start" ? DynObject{{"is_short", 1}} : DynObject{};
  StrategyStep step = scenario_call_step(call, turn, args, std::move(reason));
  // A refused call is still handed back, but no longer marked as a first send.
  step.first_send = !is_call_refused(ask.inputs, turn, call);
  return step;
}

StrategyStep gm_event_action(const DynValue& chara_info, const DynValue& events) {
  // When this event lists no option, the game still wants its second one.
  constexpr i64 kEventWithHiddenOptions = 205028;
  constexpr size_t kFirst = 0;
  StrategyStep step = event_choice_read(chara_info, events);
  // The choice is replaced only when the step has one to replace and the first event's list is
  // empty; otherwise what event_choice_read picked stands. The caller has already made sure that
  // there are events.
  if (step.args["event_id"] == kEventWithHiddenOptions && step.args.contains("choice_number") &&
      events[kFirst]["event_contents_info"]["choice_array"].items().empty()) {
    step.args.set("choice_number", 2);
  }
  return step;
}

// Looks at enabled commands only. The race is known by its command id but the others by their
// type, so a second command of the race type does not count as something else to do. With nothing
// enabled the answer is false.
bool only_racing_is_open(const DynValue& data) {
  bool race = false;
  bool anything_else = false;
  for (const DynValue& command : py_items(py_dict_get(data["home_info"], "command_info_array"))) {
    if (!command["is_enable"].truthy()) continue;
    race |= py_int_or_zero(command["command_id"]) == kRaceCommandId;
    anything_else |= py_int_or_zero(command["command_type"]) != kRaceCommandType;
  }
  return race && !anything_else;
}

// 0 when the turn has none.
i64 finale_program(const DynValue& data, i64 turn) {
  constexpr i64 kFirstFinaleProgram = 2842;
  constexpr i64 kLastFinaleProgram = 2882;
  std::vector<i64> programs;
  for (const DynValue& race : py_items(data["race_condition_array"])) {
    programs.push_back(py_int_or_zero(py_dict_get(race, "program_id")));
  }
  // A program in the finale range wins on whatever turn it is offered. Otherwise the first one
  // listed is taken, but only from kLastCareerTurn on: a list of 100 and 2850 gives 2850, while
  // 100 alone gives 100 on the last turn and 0 before it.
  const auto finale = std::ranges::find_if(
      programs, [](i64 id) { return id >= kFirstFinaleProgram && id <= kLastFinaleProgram; });
  if (finale != programs.end()) return *finale;
  return turn >= kLastCareerTurn && !programs.empty() ? programs.front() : 0;
}

std::optional<StrategyStep> gm_finale_race(const StrategyAsk& ask, i64 turn) {
  const i64 program = only_racing_is_open(ask.data()) ? finale_program(ask.data(), turn) : 0;
  if (program == 0) return std::nullopt;

  const DynValue& venus_data = venus_data_of(ask.data());
  // The red wisdom is used in a step of its own ahead of the race, and the check for an active
  // effect keeps a second use from being asked for while one is at work. If spirit_use_action
  // gives nothing, the race is entered without it.
  if (turn >= kLastCareerTurn && held_wisdom_id(venus_data) == kRedGoddess &&
      !wisdom_effect_active(venus_data, turn) &&
      scoring_v2_flag(ask.preset, "venus_red_december")) {
    auto use = spirit_use_action(
        ask, "Goddess wisdom - Darley Arabian (red): her race bonus for the Grand Masters race");
    if (use) return use;
  }
  return race_step(program, turn, fmt::format("Grand Masters finale (program {})", program));
}

}  // namespace

StrategyStep grand_masters_turn_step(const StrategyAsk& ask) {
  const DynValue& data = ask.data();
  const i64 turn = chara_info_turn(data);
  const i64 playing_state = py_int_or_zero(ask.chara_info["playing_state"]);
  // A reply that gives no turn would put 0 on the step, so kLastCareerTurn stands in for it.
  const auto finish = [&](const char* reason) {
    return step_on_turn(StepAction::Finish, turn != 0 ? turn : kLastCareerTurn, reason);
  };

  if (data.contains("single_mode_finish_common")) return finish("finished");
  // Has to come before the returns below, or a wisdom that first shows during a race or an event
  // would be noted with too late a turn.
  note_held_wisdom(ask.context.spirit15_seen, venus_data_of(data), turn);
  if (auto phase = venus_race_pick(ask, playing_state, turn)) return *phase;
  if (const DynValue& events = data["unchecked_event_array"]; events.truthy()) {
    return gm_event_action(ask.chara_info, events);
  }

  const i64 state = py_int_or_zero(ask.chara_info["state"]);
  // Asked before the state of the career, so a race under way is resumed first.
  if (playing::is_race(playing_state)) {
    return resume_race_step(turn, data["race_start_info"].members(), ask.chara_info);
  }
  if (state == kCareerCompleteState) return finish("finished (career complete)");
  if (playing_state == playing::kEnded) {
    if (state == kGoalFailedState) return finish("goal failed");
    return step_on_turn(StepAction::Reload, turn, "settling after the last action");
  }
  if (playing_state == playing::kChoosing) {
    // Changes the reply itself, so it comes before the steps that weigh the commands. The finale
    // race is tried ahead of the wisdom's own rule, which is therefore not asked on a turn when
    // that race is taken.
    gm_command_fold(ask.inputs.data);
    if (auto race = gm_finale_race(ask, turn)) return *race;
    if (auto wisdom = goddess_wisdom_turn(ask)) return *wisdom;
  }
  return turn_step_settle(ask);
}

}  // namespace velmor::career
