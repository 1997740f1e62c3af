/*
 * Decides whether to spend a held goddess wisdom this turn or keep it, and builds the scenario
 * call that spends it. An engine hook is asked first; without an answer from it, the rules go from
 * the calendar to a possible race and then to a preview of the command that the turn would get.
 * Only a training leads on to the finer checks of the tile and its cards. The preview runs the
 * ordinary command choice, so the rule memory it may change is put back afterwards.
 */
#include "career/grand_masters/goddess_wisdom.h"

#include <algorithm>

#include "career/decision/learned_player.h"
#include "career/decision/turn_command_pick.h"
#include "career/grand_masters/venus.h"
#include "career/grand_masters/venus_rows.h"
#include "career/races/race_advisor.h"
#include "career/state/career_calendar.h"
#include "career/state/commands.h"
#include "career/state/reply_readers.h"
#include "core/ranges.h"
#include "core/scope_exit.h"
#include "core/value/value.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("ura");

WisdomPick use(std::string reason) { return {true, std::move(reason)}; }
WisdomPick keep(std::string reason) { return {false, std::move(reason)}; }

// The last turn of each of the three years.
bool is_goddess_race_turn(i64 turn) {
  return is_one_of(turn, kLastJuniorTurn, kLastClassicTurn, kLastSeniorTurn);
}

// An empty answer means that the calendar has no objection and the later rules decide. With the
// red flag on, red is used on a goddess-race turn and kept on the turn just before it.
std::optional<WisdomPick> pick_by_calendar(i64 wisdom, i64 turn, const DynValue& preset) {
  if (wisdom == kRedGoddess && scoring_v2_flag(preset, "venus_red_december")) {
    if (is_goddess_race_turn(turn)) {
      return use("red on the goddess-race turn - her race bonus carries into the race");
    }
    if (turn < kLastSeniorTurn && is_goddess_race_turn(turn + 1)) {
      return keep(fmt::format("red kept one turn for the goddess race (t{})", turn + 1));
    }
  }
  if (wisdom == kYellowGoddess && summer_camp_begins_within(turn, 2) &&
      scoring_v2_flag(preset, "venus_hold_yellow_for_camp")) {
    return keep("yellow kept for summer camp");
  }
  return std::nullopt;
}

// The optional race is asked about only if there is no goal race. A planner that is absent or
// fails counts as no race, so the decision can still go on.
bool will_race(const StrategyAsk& ask) {
  RaceAdvisor* advisor = ask.services.race_advisor;
  if (!advisor) return false;
  try {
    return advisor->goal_race_for_turn(ask.data(), ask.preset) != 0 ||
           advisor->pick_race_for_turn(ask.data(), ask.preset) != 0;
  } catch (const Error& error) {
    kLog.debug("goddess preview: race planner failed ({})", error.display());
    return false;
  }
}

// What the rules would do with this turn. Asking leaves no trace.
std::optional<DynValue> preview_command(const StrategyAsk& ask) {
  // The copy is taken before the choice runs and written back on every way out, the error path
  // included.
  const ScopeExit restore(
      [&, memory = ask.context.rule_memory] { ask.context.rule_memory = memory; });
  // Only these three inputs are passed on; the other fields start at their defaults.
  StrategyInputs scratch{.data = ask.inputs.data,
                         .failed_commands = ask.inputs.failed_commands,
                         .action_history = ask.inputs.action_history};
  DecisionLog quiet(true);
  try {
    return pick_turn_command({ask.context, ask.services, scratch, ask.preset, ask.chara_info, true},
                             quiet);
  } catch (const Error& error) {
    kLog.debug("goddess preview failed ({})", error.display());
    return std::nullopt;
  }
}

// The order of the fields matters, as the comparison takes `worth` first and `cards` only on a
// tie. Four cards at 0.75 and three at 1 are both worth 3, and the four win.
struct TileWorth {
  double worth = 0;
  i64 cards = 0;

  auto operator<=>(const TileWorth&) const = default;
};

// The failure rate may equal the limit but not exceed it.
bool is_safe_training(const DynValue& command, double max_failure_rate) {
  return py_int_or_zero(py_dict_get(command, "command_type")) == kTrainingCommandType &&
         command["is_enable"].truthy() && training_stat(py_int_or_zero(command["command_id"])) &&
         py_float_or(command["failure_rate"]) <= max_failure_rate;
}

// A card without a row has a bond of 0 and so no full one. If a card has several rows, the last
// counts.
bool has_full_bond(const DynValue& chara_info, i64 card) {
  i64 bond = 0;
  for (const DynValue& partner : chara_info["evaluation_info_array"].items()) {
    if (partner["target_id"].as_int() == card) bond = partner["evaluation"].as_int().value_or(0);
  }
  return bond >= kRainbowBond;
}

// The safe training with the most deck cards. Yellow makes every card train as a friend, which adds
// less to one that sometimes does already.
TileWorth wisdom_card_tile_worth(const StrategyAsk& ask, i64 wisdom) {
  constexpr i64 kDeckSize = 6;
  constexpr double kAlreadyAFriend = 0.75;
  // Without a limit in the preset, trainings up to 20% failure are admitted.
  const DynValue& limit = ask.preset[roster::kScoringBlock]["max_failure_chance"];
  const double max_failure_rate = limit.is_null() ? 20 : py_float_or(limit);

  TileWorth best;
  for (const DynValue& command : py_items(ask.data()["home_info"].get("command_info_array"))) {
    if (!is_safe_training(command, max_failure_rate)) continue;
    TileWorth tile;
    for (const DynValue& partner : py_items(command["training_partner_array"])) {
      const i64 card = py_int_or_zero(partner);
      // Partner ids 1 to 6 are the places in the deck; other partners on the tile add nothing.
      if (card < 1 || card > kDeckSize) continue;
      ++tile.cards;
      // For yellow, three cards of which one has a full bond are worth 0.75 + 1 + 1 = 2.75. For
      // blue the bond plays no part and the same tile is worth 3.
      tile.worth +=
          wisdom == kYellowGoddess && has_full_bond(ask.chara_info, card) ? kAlreadyAFriend : 1;
    }
    // `best` starts at zero, so with no training admitted the worth is 0, which falls short of any
    // positive floor.
    best = std::max(best, tile);
  }
  return best;
}

// At the default floor of 1.5, yellow is used on two fully bonded cards, which reach it exactly,
// and kept for a single card. The floor is compared with the worth, while the reason for use names
// the plain number of cards.
WisdomPick pick_by_cards(const StrategyAsk& ask, i64 wisdom) {
  const TileWorth best = wisdom_card_tile_worth(ask, wisdom);
  const double floor = scoring_v2_number(ask.preset, "venus_wisdom_card_floor", 1.5);
  if (best.worth < floor) {
    return keep(
        fmt::format("no tile with {} deck cards worth it (best {:.1f})", floor, best.worth));
  }
  return use(fmt::format("a tile with {} deck cards to {}", best.cards,
                         wisdom == kYellowGoddess ? "train as friendship" : "hint"));
}

bool could_use_a_lift(const DynValue& chara_info) {
  constexpr i64 kMissingEnergy = 30;
  constexpr i64 kGoodMood = 4;
  // Full energy is taken as at least 100, which also covers a missing maximum. With a maximum of
  // 120, energy of 90 or less counts as low.
  const i64 full = std::max<i64>(py_int_or_zero(chara_info["max_vital"]), 100);
  return py_int_or_zero(chara_info["vital"]) <= full - kMissingEnergy ||
         py_int_or_zero(chara_info["motivation"]) < kGoodMood;
}

// The checks that force a use come before the card test, which is the only one here that can keep
// the wisdom.
WisdomPick pick_for_training(const StrategyAsk& ask, i64 wisdom, i64 turn) {
  constexpr i64 kLateFrom = 70;
  constexpr i64 kLongestHold = 2;
  if (turn >= kLateFrom) return use("late career, every training turn counts");
  if (is_summer_camp(turn)) return use("summer camp training");
  const auto& seen = ask.context.spirit15_seen;
  // Held since turn 27, the wisdom is used at turn 30, as 3 exceeds the limit of 2. Without a
  // record the time held is 0 and this rule stays silent.
  if (const i64 held = seen ? turn - seen->since_turn : 0; held > kLongestHold) {
    return use(fmt::format("held {} turns - a held goddess collects no fragments", held));
  }
  if (is_one_of(wisdom, kBlueGoddess, kYellowGoddess)) return pick_by_cards(ask, wisdom);
  if (wisdom != kRedGoddess) return use(fmt::format("goddess {}", wisdom));
  // Red is used either way; the state of the trainee changes only the reason given.
  return use(could_use_a_lift(ask.chara_info) ? "energy / motivation low and every tile boosted"
                                              : "red boosts every tile");
}

WisdomPick goddess_wisdom_pick(const StrategyAsk& ask, i64 wisdom, i64 turn) {
  // The calendar must come before the race check: red is meant to be used on a goddess-race turn,
  // and "racing this turn" would keep it.
  if (auto pick = pick_by_calendar(wisdom, turn, ask.preset)) return *pick;
  if (will_race(ask)) return keep("racing this turn");
  const std::optional<DynValue> command = preview_command(ask);
  // A failed preview ends here as well, so the wisdom is kept when the command is unknown.
  if (!command) return keep("no training this turn");

  const i64 type = py_int_or_zero((*command)["command_type"]);
  if (type == kTrainingCommandType) return pick_for_training(ask, wisdom, turn);
  const bool rests = type == kRestCommandType;
  // Red can stand in for a rest or an outing because it restores energy and mood itself. The other
  // goddesses are kept on such turns.
  if (wisdom == kRedGoddess && (rests || type == kOutingCommandType) &&
      scoring_v2_flag(ask.preset, "venus_red_on_rest")) {
    return use(fmt::format("red instead of {} (+50 energy, max motivation)",
                           rests ? "a rest" : "an outing"));
  }
  return keep(rests ? "this turn is a rest" : "this turn is a non-training command");
}

}  // namespace

std::optional<StrategyStep> goddess_wisdom_turn(const StrategyAsk& ask) {
  const DynValue& venus_data = venus_data_of(ask.data());
  const i64 wisdom = held_wisdom_id(venus_data);
  const i64 turn = chara_info_turn(ask.data());
  // There is nothing to decide without a wisdom in hand or while an effect is still active.
  if (wisdom == 0 || wisdom_effect_active(venus_data, turn)) return std::nullopt;

  std::optional<WisdomPick> pick;
  if (EngineHooks* hooks = ask.context.engine_hooks.get()) {
    pick = hooks->goddess_wisdom(venus_reply_unfold(ask.data()));
  }
  // A hook that answers nothing leaves the decision to the rules, just as having no hook does.
  if (!pick) pick = goddess_wisdom_pick(ask, wisdom, turn);
  // Even a decision to use can end without a step, if the call was already refused this turn.
  if (pick->use) {
    return spirit_use_action(
        ask, fmt::format("Goddess wisdom - {}: {}", goddess_name(wisdom), pick->reason));
  }
  kLog.debug("goddess {} held at t{}: {}", wisdom, turn, pick->reason);
  return std::nullopt;
}

std::optional<StrategyStep> spirit_use_action(const StrategyAsk& ask, std::string reason) {
  constexpr std::string_view kCall = "spirit_use";
  const i64 turn = chara_info_turn(ask.data());
  // A call refused on this turn is not sent again, which would otherwise repeat the same refusal.
  if (is_call_refused(ask.inputs, turn, kCall)) return std::nullopt;
  return scenario_call_step(kCall, turn, {}, std::move(reason));
}

// The turn is written twice, among the arguments of the call and beside them in the step.
StrategyStep scenario_call_step(std::string_view call, i64 turn, const DynObject& more_args,
                                std::string reason) {
  DynObject args{{"current_turn", turn}};
  args.update(more_args);
  return {StepAction::ScenarioCall,
          DynObject{{"action", call}, {"args", std::move(args)}, {"current_turn", turn}},
          std::move(reason)};
}

// Turn and call must both match, so a refusal at turn 12 no longer blocks the same call at turn
// 13.
bool is_call_refused(const StrategyInputs& inputs, i64 turn, std::string_view call) {
  return contains(inputs.refused_scenario_calls, RefusedCall{turn, std::string(call)});
}

}  // namespace velmor::career
