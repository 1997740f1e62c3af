/*
 * Sorts failures by the game's result code or by the network, and answers a passing one by loading
 * the career anew into the turn.
 */
#include "career/turn/step_recovery.h"

#include "career/runner/career_error.h"
#include "career/runner/state_reload.h"

namespace velmor::career {

bool is_passing_failure(const Error& error) {
  return career_error_has_code(error, {result_code::kRefused, result_code::kBusy}) ||
         is_network_error(error);
}

StepOutcome reload_step(CareerRunner& runner, TurnContext& turn) {
  turn.career_state = career_state_load(runner);
  return StepOutcome::Reloaded;
}

}  // namespace velmor::career
