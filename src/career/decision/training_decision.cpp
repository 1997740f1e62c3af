/*
 * Decides an ordinary turn's command in layers, where the first layer with an answer wins. The pal
 * outing rule runs first, then Grand Masters and Grand Live can ask their engines, and the rules
 * of pick_turn_command answer where no engine does. The layers share one list of open commands,
 * built once, and one log, and the reason for the choice goes to the inputs' decision_reason. An
 * engine may answer with a bare id or a pal outing without a partner, so its pick is first matched
 * to an entry of that list.
 */
#include "career/decision/training_decision.h"

#include <algorithm>

#include "career/decision/gl_engine.h"
#include "career/decision/learned_player.h"
#include "career/decision/pal_outing.h"
#include "career/decision/turn_command_pick.h"
#include "career/grand_masters/command_overrides.h"
#include "career/grand_masters/venus_rows.h"
#include "career/state/career_calendar.h"
#include "career/state/commands.h"
#include "career/state/conditions.h"
#include "career/state/outing_partners.h"
#include "core/ranges.h"

namespace velmor::career {
namespace {

// Sums the outings left over the partners marked is_outing. Where group_outings_left gives
// nothing, the story step decides: a missing step counts kPalStoryLength outings, and the clamp
// makes a step at or past the end still count one.
i64 pal_outings_left(const DynValue& chara_info) {
  i64 left = 0;
  for (const DynValue& partner : chara_info["evaluation_info_array"].items()) {
    if (partner["is_outing"].as_int() != 1) continue;
    const i64 step =
        std::clamp<i64>(partner["story_step"].as_int().value_or(0), 0, kPalStoryLength - 1);
    left += group_outings_left(partner).value_or(kPalStoryLength - step);
  }
  return left;
}

// In Grand Masters the outings are saved for when energy is low, or time is running out.
bool is_time_for_a_saved_outing(const DynValue& chara_info) {
  constexpr i64 kLowVital = 40;
  constexpr i64 kLowVitalWhenPressed = 50;
  const i64 outings = pal_outings_left(chara_info);
  // With 3 outings left, time presses from turn kLastCareerTurn - 3 on. A vital of 45 then passes
  // (45 <= 50), while earlier it doesn't (45 > 40).
  const bool pressed = chara_info["turn"].as_int().value_or(0) >= kLastCareerTurn - outings;
  const i64 vital = chara_info["vital"].as_int().value_or(0);
  return outings > 0 && vital <= (pressed ? kLowVitalWhenPressed : kLowVital);
}

std::optional<DynValue> pal_outing_rule(const StrategyAsk& ask, const DynArray& open) {
  if (!ask.context.pal_outing_rule) return std::nullopt;
  const bool infirmary_is_open = std::ranges::any_of(open, [](const DynValue& entry) {
    return entry["command_type"].as_int() == kInfirmaryCommandType;
  });
  // An open infirmary with a condition to cure goes first: this rule stands back and leaves the
  // turn to the engines or the rules, which may choose the cure.
  if (infirmary_is_open && cure_condition_check(ask.chara_info, ask.preset)) return std::nullopt;
  if (ask.context.scenario_kind == ScenarioKind::GrandMasters &&
      !is_time_for_a_saved_outing(ask.chara_info)) {
    return std::nullopt;
  }
  return pal_outing_target_find(ask, open);
}

// An engine says "a pal outing", not with whom. Nothing when no partner is open.
std::optional<ReasonedCommand> pal_outing_pick(const StrategyAsk& ask, const DynArray& open,
                                               ReasonedCommand pick) {
  const DynValue& command = pick.command;
  // A command that already has a select_id passes through unchanged; 0 or a missing one counts as
  // no partner.
  const bool needs_partner = command["command_type"].as_int() == kOutingCommandType &&
                             command_key(command).as_int() == kPalOutingCommandId &&
                             command["select_id"].as_int().value_or(0) == 0;
  if (!needs_partner) return pick;
  if (auto target = pal_outing_target_find(ask, open)) return {{*target, std::move(pick.reason)}};
  kScoringLog.debug(
      "Pal outing picked but no pal outing target is open this turn - keeping the v2 engine's "
      "command.");
  return std::nullopt;
}

// The open command that a learned engine means; nothing when that can't be played.
std::optional<ReasonedCommand> playable(const StrategyAsk& ask, const DynArray& open,
                                        const std::optional<EnginePick>& pick) {
  if (!pick || contains(failed_command_ids(ask.inputs.failed_commands), pick->id))
    return std::nullopt;
  const DynValue* command = command_by_id_in(open, pick->id);
  if (!command) return std::nullopt;
  return pal_outing_pick(ask, open, {*command, pick->reason});
}

// The rules run first in any case: their evaluation goes into the turn's record.
std::optional<DynValue> grand_live_decision(const StrategyAsk& ask, const DynArray& open,
                                            DecisionLog& log) {
  // The rules' log lines wait here until it is known whether an engine overrules them;
  // release_decisions lets them through when none does.
  log.hold_decisions();
  const std::optional<DynValue> by_rules = pick_turn_command(ask, log);
  // pick_turn_command may already have written its own reason, so an overruling engine must
  // replace decision_reason together with the command.
  const auto overrule = [&](std::string_view engine, const ReasonedCommand& pick) {
    log.overrule_decisions(engine, pick.command, pick.reason);
    ask.inputs.decision_reason = pick.reason;
    return pick.command;
  };

  if (LearnedPlayer* player = ask.context.learned_player.get()) {
    const auto answer =
        player->decide_turn(ask.data(), failed_command_ids(ask.inputs.failed_commands));
    if (const auto pick = playable(ask, open, answer)) return overrule("Learned engine", *pick);
  }
  // This engine answers with a command, not an id, so it needs no lookup in the open list, just a
  // partner where it means a pal outing.
  if (const auto answer = gl_engine_decide(ask.chara_info, open, ask.context.gl_engine_memory)) {
    if (const auto pick = pal_outing_pick(ask, open, *answer))
      return overrule(kGlEngineLabel, *pick);
  }
  log.release_decisions();
  return by_rules;
}

std::optional<DynValue> grand_masters_engine_pick(const StrategyAsk& ask, const DynArray& open) {
  if (!ask.context.engine_hooks) return std::nullopt;
  const auto answer = ask.context.engine_hooks->turn_command(
      venus_reply_unfold(ask.data()), failed_command_ids(ask.inputs.failed_commands));
  if (answer && answer->id == kRaceCommandId) return std::nullopt;  // races are decided earlier
  const auto pick = playable(ask, open, answer);
  if (!pick) return std::nullopt;
  ask.inputs.decision_reason = pick->reason;
  return pick->command;
}

std::optional<DynValue> grand_masters_decision(const StrategyAsk& ask, const DynArray& open,
                                               DecisionLog& log) {
  // Unlike in Grand Live, the rules run only when the engine gives nothing playable.
  std::optional<DynValue> decision = grand_masters_engine_pick(ask, open);
  if (!decision) decision = pick_turn_command(ask, log);
  if (!decision) return std::nullopt;

  const auto apply = [&](std::string_view source, const std::optional<ReasonedCommand>& better) {
    if (!better) return;
    log.decision(source, better->reason);
    ask.inputs.decision_reason = better->reason;
    decision = better->command;
  };
  apply("", slow_metabolism_override(*decision, open, ask.chara_info));
  // Judges the command as the previous override left it, so the order of the two matters; when
  // both fire, this one's command and reason stand.
  apply("risky capture", risky_capture_override(*decision, open, ask.preset));
  return decision;
}

}  // namespace

std::optional<DynValue> decide_training(const StrategyAsk& ask) {
  DecisionLog log(ask.first_ask);
  const DynArray open = open_commands(ask.data(), ask.inputs.failed_commands);
  if (auto outing = pal_outing_rule(ask, open)) {
    log.decision("Pal outing rule", kPalOutingReason);
    ask.inputs.decision_reason = kPalOutingReason;
    return outing;
  }

  const ScenarioKind scenario = ask.context.scenario_kind;
  if (scenario == ScenarioKind::GrandMasters) return grand_masters_decision(ask, open, log);
  if (scenario == ScenarioKind::GrandLive && ask.context.grand_live_engines) {
    return grand_live_decision(ask, open, log);
  }
  return pick_turn_command(ask, log);
}

}  // namespace velmor::career
