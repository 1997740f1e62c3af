// A race without the race model: on a target race turn the race only decides whether the career
// target is met (and, under the fixed reward rule, what it pays); any other race is entered or
// not, its effects coming from the post-processing through the result kind.
#include <algorithm>

#include "engines/simulator/event_outcome.h"
#include "engines/simulator/race_outcomes.h"
#include "engines/simulator/stat_gains.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

// Past this turn both kinds of race keep the result final_race and nothing more is decided: no
// target is looked up and no entry is drawn.
constexpr i64 kLastRacingTurn = 77;
constexpr i64 kRaceCommandType = 4;
constexpr i64 kEvaluationGain = 4;
constexpr double kEvaluationChance = 0.855072463768116;

// Place class weights (0 to 4) of a met target race, by the target's needed place.
constexpr std::array<std::array<double, 5>, 5> kPlaceClassWeights{{
    {176, 14, 2, 2, 10},
    {1, 0, 0, 0, 0},
    {1, 0, 0, 0, 0},
    {392, 32, 26, 0, 0},
    {300, 18, 6, 21, 0},
}};

// The needed place is clamped before it indexes the table, so a value of 9 uses the last row and a
// negative one the first. The rows for 1 and 2 hold a single nonzero weight, which makes class 0
// certain there.
const std::array<double, 5>& place_class_row(i64 need_place) {
  return kPlaceClassWeights[static_cast<std::size_t>(std::clamp<i64>(need_place, 0, 4))];
}

// The shuffle draws from the generator that has already given the place class, so moving this call
// ahead of that pick would change both results for the same state.
std::array<std::size_t, kStatCount> reward_stat_order(i64 grade, SimRng& rng) {
  if (grade == 100) return shuffle_stat_order(0, rng);
  return shuffle_stat_order(grade == 200 || grade == 300 ? 4 : 3, rng);
}

// A fixed check mode answers without drawing. Otherwise the target is met when the uniform draw
// falls below the pass chance; entered() uses the same draw site, but one race runs just one of
// the two.
bool passes(StepContext& step, const TargetRaceEntry& entry) {
  switch (step.choices.target_check_mode) {
    case OutcomeMode::no: return false;
    case OutcomeMode::yes: return true;
    case OutcomeMode::draw: break;
  }
  SimRng rng = step_rng(step.state, site::race_entry);
  return sim_rng_uniform(rng) < target_race_pass_chance(step.world, step.state, entry);
}

// A good place gives the bond gain for certain. Otherwise it comes when the draw is below 0.855,
// so about one time in seven nothing is gained.
void evaluation_bonus(StepContext& step, bool placed_well) {
  if (!placed_well) {
    SimRng rng = step_rng(step.state, site::evaluation_bonus);
    if (!(sim_rng_uniform(rng) < kEvaluationChance)) return;
  }
  partner_bond_gain(step.state, 0, kEvaluationGain);
}

void pay_fixed_reward(StepContext& step, const TargetRaceEntry& entry) {
  SimState& state = step.state;
  SimRng rng = step_rng(state, site::race_place_class);
  const auto& weights = place_class_row(entry.need_place);
  const auto place_class = static_cast<i64>(sim_rng_weighted_pick(rng, weights));
  const RaceRewardGains gains =
      race_reward_gains(entry.grade, place_class, step.start.race_bonus,
                        step.start.group_401_active, reward_stat_order(entry.grade, rng));
  apply_stat_gains(state.snapshot, gains.stats);
  state.snapshot.skill_point += gains.skill_points;
  // The running total of points earned moves together with the balance, and by the same amount.
  state.skill_points_earned += gains.skill_points;
  if (step.world.plays(rule_bit::partner_evaluations)) evaluation_bonus(step, place_class <= 2);
}

// The result starts as final_race and is narrowed step by step, so each early return leaves a
// valid one. A turn without a matching entry stays a target_race that neither fails the career nor
// pays.
void target_turn_race(StepContext& step) {
  SimState& state = step.state;
  state.count(ActionCount::target_turn_races) += 1;
  step.outcome.result = StepResultKind::final_race;
  if (step.start.turn > kLastRacingTurn) return;

  step.outcome.result = StepResultKind::target_race;
  const auto entry =
      std::find_if(state.target_races.begin(), state.target_races.end(),
                   [&](const TargetRaceEntry& e) { return e.turn == step.start.turn; });
  if (entry == state.target_races.end()) return;
  if (!passes(step, *entry)) {
    state.count(ActionCount::missed_targets) += 1;
    // A missed target ends the career: finished and failed are set together, and the return skips
    // the reward.
    state.finished = 1;
    state.failed = 1;
    return;
  }
  if (step.world.plays(rule_bit::race_rewards_fixed)) pay_fixed_reward(step, *entry);
}

bool entered(StepContext& step) {
  switch (step.choices.race_entry_mode) {
    case OutcomeMode::no: return false;
    case OutcomeMode::yes: return true;
    case OutcomeMode::draw: break;
  }
  SimRng rng = step_rng(step.state, site::race_entry);
  return vol_model_chance(rng, step.world, step.state);
}

// The races counter goes up before the entry is decided, so it includes turns past the last racing
// turn and races not entered; kind_four_races counts just the entered ones.
void ordinary_race(StepContext& step) {
  SimState& state = step.state;
  state.count(ActionCount::races) += 1;
  step.outcome.result = StepResultKind::final_race;
  if (step.start.turn > kLastRacingTurn) return;
  if (!entered(step)) {
    step.outcome.result = StepResultKind::no_race;
    return;
  }
  step.outcome.result = StepResultKind::race;
  state.count(ActionCount::kind_four_races) += 1;
}

}  // namespace

void race_without_model(StepContext& step) {
  if (step.start.target_race_turn) {
    target_turn_race(step);
  } else {
    ordinary_race(step);
  }
  // These fields are set for both branches. The motivation drop of nothing_to_do makes
  // step_race_aftermath return at once, so no motivation or stats are taken for this race.
  step.outcome.motivation_drop = MotivationDrop::nothing_to_do;
  step.outcome.non_training = true;
  step.outcome.spirit = command_spirit(step.state.snapshot, kRaceCommandType, {401, 0});
}

}  // namespace velmor::engines
