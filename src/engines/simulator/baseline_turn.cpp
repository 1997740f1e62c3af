/*
 * Picks one turn's action by fixed rules, tried in order: a race for missing fans, an outing for
 * low mood, the best training, then rest. When the goddess's wisdom is usable, the rules judge a
 * copy of the state with it applied, while the legal actions and fan targets come from the real
 * state. Each pick carries the wisdom flag along with the action.
 */
#include "engines/simulator/baseline_turn.h"

#include "engines/simulator/goddess_effects.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/step_phases.h"
#include "engines/simulator/training_board.h"

namespace velmor::engines {
namespace {

constexpr int kOutingByte = 5;
constexpr int kRaceByte = 6;
constexpr int kRestByte = 7;
constexpr std::size_t kSkillPointSlot = 5;
constexpr u64 kWitTraining = 4;
constexpr i64 kLowMood = 3;

// A stat point counts 2 and a skill point 1, bonus gains included; slot 6 is left out. Gains of 10
// and 5 in two stats plus 4 skill points score 34.
i64 training_score(const SimTraining& t) {
  i64 score = 0;
  for (std::size_t k = 0; k < kStatCount; ++k) score += 2 * (t.gains[k] + t.bonus_gains[k]);
  return score + t.gains[kSkillPointSlot] + t.bonus_gains[kSkillPointSlot];
}

BaselinePick pick(BaselineKind kind, bool wisdom, u64 index = 0) { return {kind, index, wisdom}; }

}  // namespace

std::optional<SimState> gm_wisdom_preview(const SimWorld& world, const SimState& state) {
  std::optional<SimSnapshot> next = goddess_wisdom_activate(world.gm(), state);
  if (!next) return std::nullopt;
  // The copy keeps the caller's state unchanged. The new snapshot must be in place before the
  // board, hint partners and race slots are worked out again, since these are computed from the
  // preview.
  SimState preview = clone_sim_state(state);
  preview.snapshot = std::move(*next);
  recompute_training_board(world, preview);
  rebuild_hint_partners(world, preview);
  if (world.plays(rule_bit::races))
    preview.race_slots = race_slots_compute(world.race_tables(), preview);
  return preview;
}

BaselinePick gm_baseline_turn(i64 fail_limit, i64 vital_limit, const SimWorld& world,
                              const SimState& state) {
  const bool wisdom = goddess_wisdom_usable(state);
  std::optional<SimState> preview = wisdom ? gm_wisdom_preview(world, state) : std::nullopt;
  const SimState& w = preview ? *preview : state;
  const u64 a = legal_action_mask(world.modelled, world.rule_switch, state);

  bool any_training = false;
  // The first five actions of the mask are the trainings, with the same numbers as the training
  // slots.
  for (int k = 0; k < 5; ++k) any_training = any_training || mask_allows(a, k);
  if (!any_training) {
    return pick(mask_allows(a, kRaceByte) ? BaselineKind::race : BaselineKind::rest, wisdom);
  }
  const SimSnapshot& s = w.snapshot;
  // True while a target due this turn or later asks for more fans than the trainee has.
  const bool fans_short =
      std::any_of(state.fan_targets.begin(), state.fan_targets.end(),
                  [&](const FanTarget& t) { return t.turn >= s.turn && t.fans > s.fans; });
  if (mask_allows(a, kRaceByte) && fans_short) return pick(BaselineKind::race, wisdom);
  // Outside summer camp a mood outing also needs enough vital; otherwise the rules below decide.
  if (s.motivation < kLowMood && mask_allows(a, kOutingByte) &&
      (career::is_summer_camp(s.turn) || s.vital >= vital_limit)) {
    return pick(BaselineKind::outing, wisdom);
  }
  std::optional<u64> best;
  i64 best_score = 0;
  for (u64 k = 0; k < kStatCount; ++k) {
    const SimTraining& t = s.trainings[k];
    // A failure rate equal to the limit is still accepted.
    if (!mask_allows(a, static_cast<int>(k)) || t.failure_rate > fail_limit) continue;
    const i64 score = training_score(t);
    // The strict comparison leaves a tie with the lower slot.
    if (!best || score > best_score) {
      best = k;
      best_score = score;
    }
  }
  // Vital below the limit rules out the best training, unless it is slot 4 with no chance of
  // failure.
  if (best &&
      (s.vital >= vital_limit || (*best == kWitTraining && s.trainings[*best].failure_rate == 0))) {
    return pick(BaselineKind::training, wisdom, *best);
  }
  if (mask_allows(a, kRestByte)) return pick(BaselineKind::rest, wisdom);
  if (mask_allows(a, kOutingByte)) return pick(BaselineKind::outing, wisdom);
  return pick(BaselineKind::training, wisdom, kWitTraining);
}

}  // namespace velmor::engines
