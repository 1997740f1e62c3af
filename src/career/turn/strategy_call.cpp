/*
 * Lends the career's large values to the strategy for one call and puts them back afterwards. The
 * turn's data, the action history and the notes are moved out, the strategy runs on them, and a
 * scope guard moves them back into the state and the career on return as well as on a throw.
 */
#include "career/turn/strategy_call.h"

#include "career/decision/turn_step.h"
#include "career/runner/career_runner.h"
#include "core/scope_exit.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::career {

StrategyStep strategy_turn_call(CareerRunner& runner, TurnContext& turn, bool first_ask) {
  CareerState& career = runner.career;
  DynValue& state = turn.career_state;
  // Taken out of the state here and written back by the guard when there is one, so a note that
  // the strategy clears is gone from the state too.
  const std::optional<DynValue> reason = state.remove("_decision_reason");

  // All that is large is lent by moving it, and comes back however the strategy ends.
  DynValue data = std::move(state.slot("data"));
  StrategyInputs inputs{.data = data,
                        .failed_commands = career.dispatch.refused_commands.to_avoid_on(turn.turn),
                        .refused_scenario_calls = career.dispatch.refused_scenario_calls,
                        .action_history = std::move(career.action_history),
                        .decision_reason = reason ? std::optional(reason->text()) : std::nullopt,
                        .training_eval = state.remove("_training_eval"),
                        .training_candidates = state.remove("_training_candidates"),
                        .training_scorer_hint = state.remove("_training_scorer_hint")};
  // Declared after data and inputs, so it runs while both still exist.
  const ScopeExit take_back([&] {
    const auto keep = [&](std::string_view key, auto& note) {
      if (note) state.set(key, std::move(*note));
    };
    career.action_history = std::move(inputs.action_history);
    state.set("data", std::move(data));
    keep("_decision_reason", inputs.decision_reason);
    keep("_training_eval", inputs.training_eval);
    keep("_training_candidates", inputs.training_candidates);
    keep("_training_scorer_hint", inputs.training_scorer_hint);
  });

  const StrategyServices services{.scorer_data = *career.data->scorer,
                                  .race_advisor = &career.races};
  return career_turn_step(career.strategy, services, inputs, career.settings, first_ask);
}

}  // namespace velmor::career
