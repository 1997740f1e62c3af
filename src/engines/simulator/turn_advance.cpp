// The close of a simulated turn: the spirit tree, the training levels of the coming turn from the
// facility points, and the turn counter, which ends the career after the last turn.
#include <algorithm>

#include "engines/sim_data/spirit_slots.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kLastTurn = 78;
constexpr i64 kPointsPerLevel = 30;
constexpr i64 kHighestLevelStep = 4;
constexpr double kMergeChance = 0.11;
constexpr double kVariantMergeChance = 0.198;

// Turns whose step keeps the training levels as they were.
bool keeps_levels(i64 turn) {
  return (turn >= 36 && turn <= 39) || (turn >= 60 && turn <= 63) || turn == 77;
}

// The spirit the action brought grows the tree: placed once, twice when boosted, then merged.
void grow_spirit_tree(StepContext& step) {
  SimState& state = step.state;
  if (step.outcome.goddess_used) {
    state.snapshot.spirit_ids.fill(0);
    state.snapshot.spirit_effect_group_ids.fill(0);
    return;
  }
  const std::optional<SpiritGain>& spirit = step.outcome.spirit;
  if (!spirit || spirit->spirit_id == 0 || spirit->withheld) return;
  const GmWorldModel& world = step.world.gm();
  for (int copy = 0; copy < (spirit->is_boost ? 2 : 1); ++copy) {
    spirit_place(state.snapshot, world, spirit->spirit_id);
  }
  SimRng rng = step_rng(state, site::spirit_merge);
  spirit_merge(state.snapshot, world, rng,
               step.world.sim_mode != 0 ? kVariantMergeChance : kMergeChance);
}

}  // namespace

void spirit_and_turn_advance(StepContext& step) {
  SimState& state = step.state;
  grow_spirit_tree(step);
  if (!keeps_levels(step.start.turn)) {
    for (std::size_t slot = 0; slot < kStatCount; ++slot) {
      const i64 points = std::max<i64>(state.facility_points[slot], 0);
      state.facility_levels[slot] = std::min(points / kPointsPerLevel, kHighestLevelStep) + 1;
    }
  }
  state.snapshot.turn += 1;
  state.forced_training = 0;
  if (state.snapshot.turn > kLastTurn) state.finished = 1;
}

}  // namespace velmor::engines
