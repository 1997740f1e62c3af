// The close of a simulated turn: the spirit tree, the training levels of the coming turn from the
// facility points, and the turn counter, which ends the career after the last turn.
#include <algorithm>

#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kLastTurn = 78;
constexpr i64 kPointsPerLevel = 30;
constexpr i64 kHighestLevelStep = 4;

// Turns whose step keeps the training levels as they were.
bool keeps_levels(i64 turn) {
  return (turn >= 36 && turn <= 39) || (turn >= 60 && turn <= 63) || turn == 77;
}

}  // namespace

void spirit_and_turn_advance(StepContext& step) {
  SimState& state = step.state;
  if (step.outcome.goddess_used) {
    state.snapshot.spirit_ids.fill(0);
    state.snapshot.spirit_effect_group_ids.fill(0);
  }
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
