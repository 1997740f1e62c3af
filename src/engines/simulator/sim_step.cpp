/*
 * Plays one turn on the state in place. The phases share one StepContext, which carries the state,
 * the caller's choices, the resolved action and the outcome that the action leaves for later
 * phases. Their order is fixed, and the turn stops early once the career is finished or a check
 * returns false.
 */
#include "engines/simulator/sim_step.h"

#include "engines/simulator/legal_actions.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

void start_step(SimState& state, const SimStepInput& choices) {
  // Cleared first, so the result and events found after the step belong to this turn alone.
  state.last_result = kNoStepResult;
  state.step_options = choices.event_picks;
  state.step_events.clear();
}

void run_action(StepContext& step) {
  switch (step.action.kind) {
    case SimActionKind::training: return step_training(step);
    case SimActionKind::rest: return rest_action(step);
    case SimActionKind::outing: return outing_action(step);
    case SimActionKind::infirmary: return infirmary_action(step);
    case SimActionKind::pal_outing: return pal_outing_action(step);
    // Both race kinds leave the switch, and the races rule below picks the phase that plays them.
    case SimActionKind::race:
    case SimActionKind::slot_race: break;
  }
  if (step.world.plays(rule_bit::races)) return race_with_model(step);
  race_without_model(step);
}

}  // namespace

void sim_step(const SimWorld& world, SimState& state, const SimAction& action,
              const SimStepInput& choices) {
  if (state.finished != 0) return;
  start_step(state, choices);

  StepContext step{world, state, choices, resolve_step_action(legal_actions(world, state), action),
                   {},    {}};
  goddess_wisdom_step(step);
  // Read after the wisdom step but before the action, so the start values show nothing the action
  // changes.
  step.start = read_step_start(world, state, step.action);
  if (!fan_count_check(step)) return;

  run_action(step);
  // A career finished by its action skips the remaining phases, turn advance included.
  if (state.finished != 0) return;
  step_turn_event(step);
  step_recovery_and_failure(step);
  step_pool_events(step);
  step_race_aftermath(step);
  if (step_finale(step)) return;
  step_goddess_choice(step);
  step_conditions(step);
  step_goddess_race(step);
  if (!step_target_check(step)) return;
  step_bonds_and_pals(step);
  spirit_and_turn_advance(step);
  if (state.finished != 0) return;
  step_inheritance(step);
  step_scheduled_events(step);
  step_scenario_events(step);
  deal_next_turn(step);
  step_hint_appearances(step);
}

}  // namespace velmor::engines
