// The training action: whether it fails, then the displayed gains and the partners' bonds.
#include <algorithm>
#include <limits>

#include "engines/gm_world/gm_switch.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/card_hint_bonus.h"
#include "engines/simulator/card_presence.h"
#include "engines/simulator/goddess_effects.h"
#include "engines/simulator/stat_gains.h"
#include "engines/simulator/step_phases.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

constexpr i64 kTrainingCommandType = 1;
constexpr i64 kMaxFailureRate = 100;
// Gain lists hold the five stats at 0 to 4, skill points at 5 and energy at 6.
constexpr std::size_t kSkillPointGain = 5;
constexpr std::size_t kVitalGain = 6;
constexpr i64 kCharmCondition = 8;
constexpr i64 kBondBase = 7;
// Used only without the pal-card rule. With that rule a charmed trainee keeps the normal base and
// gets kCharmBondExtra on top.
constexpr i64 kCharmBondBase = 14;
constexpr i64 kCharmBondExtra = 2;
constexpr i64 kPalBondGain = 4;
constexpr i64 kBondEffect = 10;
constexpr i64 kStatCardPoints = 20;
// While this goddess window is open every card at the training counts a friendship training.
constexpr i64 kWitEnergyGroup = 421;

// The first training command that maps to the slot decides; with none, the training has no spirit.
// step_training marks the spirit as withheld if the training then fails.
std::optional<SpiritGain> training_spirit(const SimSnapshot& s, std::size_t slot) {
  for (const VenusCommand& command : s.venus_commands) {
    if (command.command_type != kTrainingCommandType) continue;
    if (training_command_index(command.command_id) == std::optional<std::size_t>(slot)) {
      return SpiritGain{command.spirit_id, command.is_boost, false};
    }
  }
  return std::nullopt;
}

// A forced outcome returns before the generator is made, so the failure rate matters only in draw
// mode.
bool training_fails(StepContext& step, i64 failure_rate) {
  switch (step.choices.training_failure_mode) {
    case OutcomeMode::no: return false;
    case OutcomeMode::yes: return true;
    case OutcomeMode::draw: break;
  }
  SimRng rng = step_rng(step.state, site::training_failure);
  // A rate of 30 fails on draws below 0.3. The comparison is strict, so at rate 0 even a draw of
  // exactly 0 succeeds.
  return std::min(1.0, static_cast<double>(failure_rate) / 100.0) > sim_rng_uniform(rng);
}

// Adds the gains already worked out on the training board, the base and the bonus lists together;
// nothing is recalculated here.
void apply_training_gains(SimState& state, const SimTraining& training) {
  SimSnapshot& s = state.snapshot;
  for (std::size_t i = 0; i < kStatCount; ++i) {
    s.stats[i] += training.gains[i] + training.bonus_gains[i];
  }
  const i64 skill_point =
      s.skill_point + training.gains[kSkillPointGain] + training.bonus_gains[kSkillPointGain];
  state.skill_points_earned += skill_point - s.skill_point;
  s.skill_point = skill_point;
  // Energy stays between 0 and its maximum: 10 with a gain of -21 ends at 0, not -11. The inner
  // max keeps the upper bound from falling below the lower one, which std::clamp does not allow.
  s.vital = std::clamp<i64>(s.vital + training.gains[kVitalGain] + training.bonus_gains[kVitalGain],
                            0, std::max<i64>(s.max_vital, 0));
}

// The three listed ids count as pals whatever their type in the tables; other cards go by type.
bool is_pal(const SimState& state, i64 card) {
  return card == 30137 || card == 30067 || card == 30081 ||
         sim_card_type(state.support_tables.get(), card) == kPalCardType;
}

// The deck cards on the training that stand for a stat: a row of their own, a type below the pal's.
i64 count_stat_cards_at_training(const SimState& state, std::size_t slot) {
  if (!state.support_tables) return 0;
  i64 count = 0;
  for (std::size_t k = 0; k < kDeckSlots; ++k) {
    if (state.snapshot.card_training_slot[k] != static_cast<i64>(slot)) continue;
    const i64 card = state.snapshot.support_card_ids[k];
    const i64 row = sim_card_row(*state.support_tables, card);
    // Row 0 is left out as well as negative rows, so a card that resolves to it earns no points.
    if (row > 0 && sim_card_type(state.support_tables.get(), card) < kPalCardType) ++count;
  }
  return count;
}

// The bond the running effect windows add to every card of a training.
i64 event_bond_bonus(const StepContext& step) {
  const GmWorldModel& gm = step.world.gm();
  i64 bonus = 0;
  // Values add up over all open windows. A group without spirit effects adds nothing.
  for (const i64 group : active_effect_groups_at_turn(step.state.snapshot)) {
    const auto effects = gm.spirit_effects.find(group);
    if (effects == gm.spirit_effects.end()) continue;
    for (const SpiritEffect& effect : effects->second) {
      if (effect.effect_type == kBondEffect) bonus += effect.effect_value_1;
    }
  }
  return bonus;
}

// With the pal-card rule, charm adds 2 to each card's own base: 7 + 2 = 9 for an ordinary card and
// 4 + 2 = 6 for a pal. Without it, pals and other cards alike get 14 when charmed and 7 when not.
// Bond effects from open windows are added in both cases.
void raise_training_bonds(StepContext& step, std::size_t slot) {
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  const bool pal_rule = step.world.plays(rule_bit::pal_cards);
  const bool charmed = has_condition(s, kCharmCondition);
  const i64 base = charmed && !pal_rule ? kCharmBondBase : kBondBase;
  const i64 extra = charmed ? kCharmBondExtra : 0;
  const i64 window = event_bond_bonus(step);
  // The count comes before the loop below, so it sees the bonds as they were before this training
  // raised them.
  if (gm_switch_j1208() && state.support_tables) {
    const std::vector<i64> groups = active_effect_groups_at_turn(s);
    const bool all_cards = std::find(groups.begin(), groups.end(), kWitEnergyGroup) != groups.end();
    count_friendship_trainings(state, *state.support_tables, slot, all_cards);
  }
  for (std::size_t k = 0; k < kDeckSlots; ++k) {
    if (s.card_training_slot[k] != static_cast<i64>(slot)) continue;
    const i64 card = s.support_card_ids[k];
    const i64 gain = pal_rule ? (is_pal(state, card) ? kPalBondGain : kBondBase) + extra : base;
    raise_partner_bond(s, k, window + gain);
  }
}

// The Grand Masters card bonus of a training while the goddess's window 411 is open.
void card_bonus(StepContext& step, std::size_t slot) {
  if (!step.world.plays(rule_bit::training_card_bonus) || !step.start.group_411_active) return;
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  // Three stat cards on the training give 60 points. This holds only while the hint rule is off,
  // since that rule overwrites the amount.
  i64 points = kStatCardPoints * count_stat_cards_at_training(state, slot);
  if (step.world.plays(rule_bit::card_hint_bonus)) {
    const auto rows = hint_bonus_rows_at_training(s, state.scenario_tables.get(), slot);
    const SpiritBonus spirits = spirit_effect_bonus(step.world.gm(), s);
    const auto gains = hint_bonus_gains(rows, spirits, s.stats, s.max_stats);
    for (std::size_t i = 0; i < kStatCount; ++i) s.stats[i] += gains[i];
    // Assigned, not added: the hint gains replace the flat card points. Their first five entries
    // have just gone to the stats.
    points = gains[5];
  }
  s.skill_point += points;
  state.skill_points_earned += points;
}

// A partner missing from the evaluation list counts as bond 0.
i64 partner_bond_of(const SimSnapshot& s, i64 partner) {
  const auto at = evaluation_index(s, partner);
  return at ? s.evaluations[*at] : 0;
}

// The share runs from 2 to 5, one more at each of 40, 70 and 90. A bond of 75 passes two steps and
// gives 4.
i64 partner_share(i64 bond) {
  return 2 + (bond >= 40 ? 1 : 0) + (bond >= 70 ? 1 : 0) + (bond >= 90 ? 1 : 0);
}

// The scenario partners standing on the trained training: 102 pays skill points, 103 the stat.
void partner_training_bonus(SimState& state, std::size_t slot) {
  SimSnapshot& s = state.snapshot;
  // With no evaluation list there are no bonds to raise, and partner 102 pays a flat 2 points.
  const bool bonds = !s.eval_target_ids.empty();
  const bool favour = has_condition(s, 9);
  // Partner positions count from 1, so training slot 0 is position 1.
  const auto here = static_cast<i64>(slot) + 1;
  if (s.partner_102_slot == here) {
    // The small raise must come before the share is read and the larger one after it. A bond of 38
    // raised by 2 reads as 40 and pays 3 points instead of 2; the later 5 counts only from the
    // next training on.
    if (bonds) raise_evaluation(s, 102, favour ? 4 : 2);
    const i64 points = bonds ? partner_share(partner_bond_of(s, 102)) : 2;
    s.skill_point += points;
    state.skill_points_earned += points;
    if (bonds) raise_evaluation(s, 102, favour ? 7 : 5);
  }
  if (s.partner_103_slot == here) {
    if (bonds) raise_evaluation(s, 103, favour ? 4 : 2);
    std::array<i64, kStatCount> gains{};
    gains[std::min<std::size_t>(slot, 4)] = partner_share(partner_bond_of(s, 103));
    apply_stat_gains(s, gains);
    if (bonds) raise_evaluation(s, 103, favour ? 9 : 7);
  }
}

// The deck cards' own events at the trained training: the one-time meetings and card 30067's
// bonus level under the pal-card rule, card 30137's chain under its own.
void card_events(StepContext& step, std::size_t slot) {
  SimState& state = step.state;
  CardEventContext context;
  for (std::size_t p = 0; p < kDeckSlots; ++p) {
    // Bonds are those from the start of the step, not the ones this training has just raised. A
    // card without an evaluation entry gets the largest value, which passes any minimum bond.
    context.bond[p] = partner_evaluation_index(state.snapshot, p) ? step.start.partner_bonds[p]
                                                                  : std::numeric_limits<i64>::max();
    context.blocked[p] = step.start.special_condition[p] ? 1 : 0;
  }
  context.started = state.card_stage;
  context.one_time_on = step.start.pal_cards_rule;
  context.chain_on = step.start.pal_chain_rule;
  context.chain_always = step.start.condition_102;
  StepOutcome& outcome = step.outcome;
  outcome.chain = card_chain_events(state, slot, context, outcome.goddess_used,
                                    outcome.chain_bonus_level, outcome.card_bonus_levels);
}

}  // namespace

// Runs after the action is chosen and relies on the board in the snapshot being up to date. The
// spirit and failure rate are recorded before the outcome is decided, so they are there for a
// failed training too.
void step_training(StepContext& step) {
  SimState& state = step.state;
  // An index above 4 is treated as the last training, which keeps every later array access in
  // range.
  const std::size_t slot = static_cast<std::size_t>(std::min<u64>(step.action.index, 4));
  // A copy, so the gains applied are the ones shown before this step changed the snapshot.
  const SimTraining training = state.snapshot.trainings[slot];
  StepOutcome& outcome = step.outcome;
  outcome.training_slot = slot;
  outcome.spirit = training_spirit(state.snapshot, slot);
  outcome.failure_rate = std::clamp<i64>(training.failure_rate, 0, kMaxFailureRate);

  // Both counters rise before the failure test, so failed trainings count as trainings. The
  // per-slot counters lie side by side, starting at slot_trainings.
  state.count(ActionCount::trainings) += 1;
  state.action_counts[static_cast<std::size_t>(ActionCount::slot_trainings) + slot] += 1;
  // A failure returns before any gain, bond, hint or card event, and only flags the spirit as
  // withheld.
  if (training_fails(step, outcome.failure_rate)) {
    state.count(ActionCount::training_failures) += 1;
    outcome.training_failed = true;
    outcome.result = StepResultKind::failed_training;
    if (outcome.spirit) outcome.spirit->withheld = true;
    return;
  }
  apply_training_gains(state, training);
  card_bonus(step, slot);
  raise_training_bonds(step, slot);
  training_hint_events(step, slot);
  if (step.world.plays(rule_bit::partner_evaluations)) partner_training_bonus(state, slot);
  // The rule flags come from the start of the step, as do the bonds and blocks that card_events
  // passes on.
  if (step.start.pal_cards_rule || step.start.pal_chain_rule) card_events(step, slot);
  outcome.non_training = false;
  outcome.result =
      outcome.goddess_used ? StepResultKind::goddess_training : StepResultKind::training;
}

}  // namespace velmor::engines
