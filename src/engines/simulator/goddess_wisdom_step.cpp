// The goddess's wisdom used before the action: her level rises, her window opens, and the board of
// the turn is worked out again under it before the action reads it.
#include "engines/simulator/goddess_effects.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/step_phases.h"
#include "engines/simulator/training_board.h"

namespace velmor::engines {

void goddess_wisdom_step(StepContext& step) {
  SimState& state = step.state;
  if (step.action.use_goddess != 1 || !goddess_wisdom_usable(state)) return;
  step.outcome.goddess_used = true;
  std::optional<SimSnapshot> next = goddess_wisdom_activate(step.world.gm(), state);
  if (!next) return;
  state.snapshot = std::move(*next);
  recompute_training_board(step.world, state);
  rebuild_hint_partners(step.world, state);
  state.count(ActionCount::goddess_uses) += 1;
  if (step.world.plays(rule_bit::races)) {
    state.race_slots = race_slots_compute(step.world.race_tables(), state);
  }
}

}  // namespace velmor::engines
