/*
 * Scores the options of one decision by simulation. Each option is tried on its own copy of the
 * start state, the baseline rule then steps that copy until the career finishes or the step cap is
 * reached, and the end state becomes a rank estimate. The estimates are averaged per option, in
 * the order the options were given.
 */
#include "fit_gm24/gm24_sim_teacher.h"

#include "engines/simulator/baseline_turn.h"
#include "engines/simulator/rank_score.h"
#include "engines/simulator/skill_options.h"
#include "fit_policy/counter_stream.h"

namespace velmor::fit {
namespace {

using engines::SimAction;
using engines::SimActionKind;
using engines::SimState;
using engines::SimWorld;

// A career has 78 turns; a rollout that has not finished after this many steps is cut short.
constexpr int kMaxRolloutSteps = 120;
// The skill points of a finished career, spent or still held, buy skills worth about four rank
// points for three; the estimate counts its extra amount twice.
constexpr i64 kExtraPerSkillPoints = 2, kSkillPointsPerExtra = 3;

double final_estimate(const SimState& state) {
  // Spent points count like held ones, so a purchase costs no score by itself. The product is
  // taken before the integer division: 100 points give 200 / 3 = 66 extra.
  const i64 points =
      state.snapshot.skill_point +
      state.hint_counts[static_cast<std::size_t>(engines::HintCount::purchase_points)];
  return static_cast<double>(engines::rank_score_estimate(
      state.snapshot.stats, points * kExtraPerSkillPoints / kSkillPointsPerExtra));
}

SimAction baseline_action(const SimWorld& world, const SimState& state) {
  const engines::BaselinePick pick =
      engines::gm_baseline_turn(kBaselineFailLimit, kBaselineVitalLimit, world, state);
  SimAction action;
  action.use_goddess = pick.wisdom_used ? 1 : 0;
  switch (pick.kind) {
    case engines::BaselineKind::training:
      action.kind = SimActionKind::training;
      action.index = pick.training_index;
      break;
    case engines::BaselineKind::rest: action.kind = SimActionKind::rest; break;
    case engines::BaselineKind::outing: action.kind = SimActionKind::outing; break;
    case engines::BaselineKind::race: action.kind = SimActionKind::race; break;
  }
  return action;
}

void play_out(const SimWorld& world, SimState& state) {
  for (int step = 0; step < kMaxRolloutSteps && state.finished == 0; ++step)
    engines::sim_step(world, state, baseline_action(world, state), {});
}

void apply(const SimWorld& world, SimState& state, const SimOption& option) {
  if (option.skill_option > 0) {
    engines::skill_purchase(world, state, option.skill_option);
    // The baseline is asked after the purchase, so its command is picked from the state the
    // purchase left.
    engines::sim_step(world, state, baseline_action(world, state), {});
    return;
  }
  if (option.skill_option == 0) {
    engines::sim_step(world, state, baseline_action(world, state), {});
    return;
  }
  const engines::GmCommand command = engines::gm_command_of(state, option.command, option.wisdom);
  engines::sim_step(world, state, command.action, command.input);
}

}  // namespace

std::vector<double> sim_option_scores(const SimWorld& world, const SimState& start,
                                      std::span<const SimOption> options, u64 rollouts, u64 seed) {
  std::vector<double> scores(options.size(), 0.0);
  CounterStream keys(seed, 0);
  for (u64 k = 0; k < rollouts; ++k) {
    const u64 key = keys.next();
    for (std::size_t o = 0; o < options.size(); ++o) {
      SimState state = start;
      // Copy and key are renewed for each option, so no option sees another's changes and all of
      // them meet the same luck in rollout k.
      state.rng_seed = key;
      apply(world, state, options[o]);
      play_out(world, state);
      // Dividing each term makes the sum a mean; with zero rollouts the loop never runs and the
      // scores stay 0.
      scores[o] += final_estimate(state) / static_cast<double>(rollouts);
    }
  }
  return scores;
}

}  // namespace velmor::fit
