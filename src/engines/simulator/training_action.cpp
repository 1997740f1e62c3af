// The training action: whether it fails, then the displayed gains and the partners' bonds.
#include <algorithm>

#include "engines/simulator/step_phases.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

constexpr i64 kTrainingCommandType = 1;
constexpr i64 kMaxFailureRate = 100;
constexpr std::size_t kSkillPointGain = 5;
constexpr std::size_t kVitalGain = 6;
constexpr i64 kCharmCondition = 8;
constexpr i64 kBondBase = 7;
constexpr i64 kCharmBondBase = 14;

std::optional<SpiritGain> training_spirit(const SimSnapshot& s, std::size_t slot) {
  for (const VenusCommand& command : s.venus_commands) {
    if (command.command_type != kTrainingCommandType) continue;
    if (training_index(command.command_id) == std::optional<std::size_t>(slot)) {
      return SpiritGain{command.spirit_id, command.is_boost, false};
    }
  }
  return std::nullopt;
}

bool training_fails(StepContext& step, i64 failure_rate) {
  switch (step.choices.training_failure_mode) {
    case OutcomeMode::no: return false;
    case OutcomeMode::yes: return true;
    case OutcomeMode::draw: break;
  }
  SimRng rng = step_rng(step.state, site::training_failure);
  return std::min(1.0, static_cast<double>(failure_rate) / 100.0) > sim_rng_uniform(rng);
}

void apply_training_gains(SimState& state, const SimTraining& training) {
  SimSnapshot& s = state.snapshot;
  for (std::size_t i = 0; i < kStatCount; ++i) {
    s.stats[i] += training.gains[i] + training.bonus_gains[i];
  }
  const i64 skill_point =
      s.skill_point + training.gains[kSkillPointGain] + training.bonus_gains[kSkillPointGain];
  state.skill_points_earned += skill_point - s.skill_point;
  s.skill_point = skill_point;
  s.vital = std::clamp<i64>(s.vital + training.gains[kVitalGain] + training.bonus_gains[kVitalGain],
                            0, std::max<i64>(s.max_vital, 0));
}

void raise_training_bonds(SimState& state, std::size_t slot) {
  SimSnapshot& s = state.snapshot;
  const i64 gain = has_condition(s, kCharmCondition) ? kCharmBondBase : kBondBase;
  for (std::size_t k = 0; k < kDeckSlots; ++k) {
    if (s.card_training_slot[k] == static_cast<i64>(slot)) raise_partner_bond(s, k, gain);
  }
}

}  // namespace

void step_training(StepContext& step) {
  SimState& state = step.state;
  const std::size_t slot = static_cast<std::size_t>(std::min<u64>(step.action.index, 4));
  const SimTraining training = state.snapshot.trainings[slot];
  StepOutcome& outcome = step.outcome;
  outcome.training_slot = slot;
  outcome.spirit = training_spirit(state.snapshot, slot);
  outcome.failure_rate = std::clamp<i64>(training.failure_rate, 0, kMaxFailureRate);

  state.count(ActionCount::trainings) += 1;
  state.action_counts[static_cast<std::size_t>(ActionCount::slot_trainings) + slot] += 1;
  if (training_fails(step, outcome.failure_rate)) {
    state.count(ActionCount::training_failures) += 1;
    outcome.training_failed = true;
    outcome.result = StepResultKind::failed_training;
    if (outcome.spirit) outcome.spirit->withheld = true;
    return;
  }
  apply_training_gains(state, training);
  raise_training_bonds(state, slot);
  outcome.non_training = false;
  outcome.result =
      outcome.goddess_used ? StepResultKind::goddess_training : StepResultKind::training;
}

}  // namespace velmor::engines
