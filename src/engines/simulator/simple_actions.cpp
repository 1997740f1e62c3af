// Rest, outing and infirmary: they count the action, name the result that drives the turn's
// recovery in the post-processing, credit the command's spirit, and the infirmary cures.
#include <algorithm>

#include "engines/simulator/legal_actions.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kRestCommandType = 7;
constexpr i64 kOutingCommandType = 3;
// The chance for each curable condition but 4, drawn once per visit.
constexpr double kCureChance = 11.0 / 12.0;
constexpr double kCureChanceCondition4 = 0.65;

// Ids outside 1 to 6 are never removed by the infirmary.
bool curable(i64 id) { return id >= 1 && id <= 6; }

}  // namespace

void rest_action(StepContext& step) {
  step.state.count(ActionCount::rests) += 1;
  step.outcome.result = StepResultKind::rest;
  step.outcome.spirit = command_spirit(step.state.snapshot, kRestCommandType, {701, 0});
}

void outing_action(StepContext& step) {
  step.state.count(ActionCount::outings) += 1;
  // During summer camp an outing still counts as an outing, but its result is rest, so the later
  // phases treat it as one.
  step.outcome.result =
      career::is_summer_camp(step.start.turn) ? StepResultKind::rest : StepResultKind::outing;
  step.outcome.spirit = command_spirit(step.state.snapshot, kOutingCommandType, {});
}

void infirmary_action(StepContext& step) {
  SimState& state = step.state;
  state.count(ActionCount::infirmary) += 1;
  std::vector<i64>& conditions = state.snapshot.chara_effect_ids;
  std::vector<i64> cured;
  for (i64 id = 1; id <= 6; ++id) {
    if (!has_condition(state.snapshot, id)) continue;
    // Without the draw rule the cure is certain for each held condition from 1 to 6.
    if (!step.world.plays(rule_bit::infirmary_draw)) {
      cured.push_back(id);
      continue;
    }
    // The generator is keyed by the condition id, so the draw for one condition does not shift
    // when the trainee holds others as well.
    SimRng rng = step_rng(state, site::infirmary, static_cast<u32>(id));
    if (sim_rng_chance(rng, id == 4 ? kCureChanceCondition4 : kCureChance)) cured.push_back(id);
  }
  // Removal waits until the loop is over, because has_condition reads the snapshot whose list is
  // changed here.
  std::erase_if(conditions, [&](i64 id) {
    return curable(id) && std::find(cured.begin(), cured.end(), id) != cured.end();
  });
  // The result is infirmary even when nothing was cured.
  step.outcome.result = StepResultKind::infirmary;
}

}  // namespace velmor::engines
