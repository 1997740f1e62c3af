/*
 * Decides whether a rule takes the Command decision, and whether a race would make too long a
 * streak. gm_rule_pick tries the fan-goal rush first and the stamina rule second, each if its
 * option byte is set, and the first answer wins; an answer of kind None leaves the decision to the
 * caller. Both rules test their action against command_mask before they return it.
 * gm_race_streak_check stands apart from them and works from the race history and the open
 * targets.
 */
#include "engines/grand_masters_model/gm_rule_pick.h"

#include <fmt/core.h>

#include <algorithm>

#include "engines/sim_data/target_lists.h"
#include "engines/simulator/target_program.h"

namespace velmor::engines {
namespace {

// A fan goal due within this many turns is rushed with a race.
constexpr i64 kRushTurns = 6;
constexpr u64 kStaminaAction = 1;
constexpr u64 kFirstRaceAction = 8;
constexpr std::size_t kStaminaIndex = 1;
// The stamina training's failure rate above which it is never forced.
constexpr i64 kStaminaFailLimit = 20;
constexpr i64 kStaminaHorizon = 16;
constexpr i64 kLongDistance = 3200;
constexpr i64 kLongStamina = 430;
constexpr i64 kMiddleDistance = 2300;
constexpr i64 kMiddleStamina = 300;
constexpr i64 kGradeG1 = 100;
constexpr i64 kStreakLimit = 3;
// The finale's turn is no objective a streak runs into.
constexpr i64 kLastTurn = 78;

bool holds(const std::vector<i64>& turns, i64 turn) {
  return std::find(turns.begin(), turns.end(), turn) != turns.end();
}

std::optional<GmRuleAnswer> fan_goal_rush(const GmRuleInputs& inputs) {
  const SimState& s = inputs.read();
  const auto goal = gm_open_fan_goal(s);
  // A turn that is already an objective race needs no rush. The limit is inclusive: a goal due on
  // turn 30 is rushed from turn 24 on, not on turn 23.
  if (gm_objective_race_turn(s) || !goal || goal->turn - s.snapshot.turn > kRushTurns)
    return std::nullopt;
  // The first filled slot is taken. With no filled slot the action stays at 8, and the mask test
  // below decides whether it may be played.
  u64 action = kFirstRaceAction;
  for (std::size_t k = 0; k < s.race_slots.size(); ++k) {
    if (s.race_slots[k].target_flag != RaceSlot::kEmptyRaceSlot) {
      action = kFirstRaceAction + k;
      break;
    }
  }
  if (!inputs.command_mask[action]) return std::nullopt;
  return GmRuleAnswer{action, GmRuleKind::FanGoalRush};
}

bool is_g1(const RaceTables& tables, i64 race_id) {
  const ProgramRow* row = race_table_row(tables, race_id);
  return row != nullptr && row->grade == kGradeG1;
}

}  // namespace

// Goes by list order, not by the nearest due turn. A goal counts as open while its turn has not
// passed and it asks for more fans than the trainee has.
std::optional<FanTarget> gm_open_fan_goal(const SimState& state) {
  for (const FanTarget& goal : state.fan_targets) {
    if (goal.turn >= state.snapshot.turn && goal.fans > state.snapshot.fans) return goal;
  }
  return std::nullopt;
}

bool gm_objective_race_turn(const SimState& state) {
  return holds(state.no_placement_turns, state.snapshot.turn);
}

GmRuleAnswer gm_rule_pick(const GmRuleOptions& options, const GmRuleInputs& inputs) {
  // finished is read from the state itself, even when a pending state stands in for it in the
  // rules' other reads.
  const bool open = inputs.state.finished == 0 && inputs.phase == GmPhase::Command;
  if (open && options[kFanGoalRushByte] != 0) {
    if (const auto rush = fan_goal_rush(inputs)) return *rush;
  }
  if (open && options[kStaminaRuleByte] != 0) {
    if (const auto plan = gm_stamina_rule(inputs, options[kStaminaRuleByte]))
      return {u64(plan->action), GmRuleKind::StaminaRule};
  }
  return {};
}

std::optional<GmStaminaPlan> gm_stamina_rule(const GmRuleInputs& inputs, u8 stamina_rule) {
  if (stamina_rule == 0) return std::nullopt;
  const SimState& s = inputs.read();
  const i64 turn = s.snapshot.turn;
  if (gm_objective_race_turn(s)) return std::nullopt;

  const TargetRaceEntry* goal = nullptr;
  for (const TargetRaceEntry& race : inputs.state.target_races) {
    // Keeps the nearest later race with both fields positive; of two on the same turn the first
    // listed stays.
    if (race.turn <= turn || race.need_place <= 0 || race.extra <= 0) continue;
    if (goal == nullptr || race.turn < goal->turn) goal = &race;
  }
  if (goal == nullptr) return std::nullopt;

  const SimTraining& training = s.snapshot.trainings[kStaminaIndex];
  if (training.failure_rate > kStaminaFailLimit) return std::nullopt;
  if (!inputs.command_mask[kStaminaAction]) return std::nullopt;
  const i64 turns_left = goal->turn - turn;
  if (turns_left < 1 || turns_left > kStaminaHorizon) return std::nullopt;
  i64 required = 0;
  // From 3200 on the rule asks for 430 stamina, from 2300 to 3199 for 300, and for a shorter race
  // it has no plan.
  if (goal->distance >= kLongDistance) {
    required = kLongStamina;
  } else if (goal->distance >= kMiddleDistance) {
    required = kMiddleStamina;
  } else {
    return std::nullopt;
  }
  const i64 stamina = s.snapshot.stats[kStaminaIndex];
  const i64 shortfall = required - stamina;
  if (shortfall <= 0) return std::nullopt;
  const i64 gain = training.gains[kStaminaIndex];
  // A training that shows no gain still counts as one point a turn.
  const double bar = double(std::max<i64>(gain, 1)) * double(turns_left) * 0.5;
  // The bar is half of what training stamina on each remaining turn would bring. With 430
  // required, 300 held and 10 turns left the shortfall is 130: a gain of 12 sets the bar at 60 and
  // the rule acts, a gain of 30 sets it at 150 and it does not.
  if (double(shortfall) < bar) return std::nullopt;
  return GmStaminaPlan{i64(kStaminaAction), goal->turn, goal->distance,       required, stamina,
                       turns_left,          gain,       training.failure_rate};
}

std::optional<std::string> gm_race_streak_check(const RaceTables& tables, const SimState& state,
                                                i64 race_id) {
  const i64 turn = state.snapshot.turn;
  bool all_g1 = is_g1(tables, race_id);

  i64 before = 0;
  // Walks back from the previous turn and stops at the first turn without a race, so older races
  // beyond a gap do not count.
  for (i64 t = turn - 1; t >= 1; --t) {
    const auto run = std::find_if(state.race_history.begin(), state.race_history.end(),
                                  [&](const RaceRun& r) { return r.turn == t; });
    if (run == state.race_history.end()) break;
    ++before;
    all_g1 = all_g1 && is_g1(tables, run->program_id);
  }

  const std::vector<i64> open = open_target_turns(state.targets);
  const i64 chara = state.snapshot.card_id / 100;
  i64 after = 0;
  // Walks forward over open target turns in the same way, up to turn 77.
  for (i64 t = turn + 1; t < kLastTurn && holds(open, t); ++t) {
    ++after;
    const auto target = std::find_if(state.targets.begin(), state.targets.end(),
                                     [&](auto& x) { return x.condition_kind == 0 && x.turn == t; });
    const auto program =
        target == state.targets.end()
            ? std::nullopt
            : turn_program_scheduled(tables, *target, chara, state.scheduled_pairs);
    // A target whose race cannot be determined counts as not G1, so an unknown race cannot excuse
    // a streak.
    all_g1 = all_g1 && program && is_g1(tables, *program);
  }

  // The race in question counts too: one before and one after make 3, which is refused unless all
  // three are G1.
  const i64 total = before + after + 1;
  if (all_g1 || total < kStreakLimit) return std::nullopt;
  return fmt::format(
      "it would make {} races in a row ({} before, {} objective / booked after), not all G1 (B414)",
      total, before, after);
}

}  // namespace velmor::engines
