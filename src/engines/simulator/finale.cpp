// The end of a simulated career: the finale's result and rewards, the pal cards' farewell events,
// and on turn 77 the choice of the goddess whose blessing the trainee keeps.
#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/network/dense_layers.h"
#include "engines/simulator/card_event_outcome.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/stat_gains.h"
#include "engines/simulator/step_phases.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kBoostPercent = 135;
constexpr i64 kFinaleHintGroup = 20015;
constexpr i64 kGoddessChoiceEvent = 205023;
constexpr i64 kGoddessChoiceClass = 8;
constexpr std::array<i64, 3> kGoddessOptionIds{1, 3, 5};
constexpr std::array<i64, 3> kGoddessHintGroups{21026, 21027, 21028};
constexpr i64 kChoiceTurn = 77;
constexpr i64 kBondPartner = 103;
constexpr u32 kFarewellSite = 0x15;
constexpr u32 kFarewellBase = 208;

// The finale's share of the bond with partner 103: stats and skill points.
std::pair<i64, i64> bond_bonus(i64 bond) {
  // Each lower bound belongs to the higher band: bond 69 gives {0, 10}, bond 70 gives {3, 10} and
  // bond 90 gives {5, 20}.
  if (bond < 40) return {0, 5};
  if (bond < 70) return {0, 10};
  if (bond < 90) return {3, 10};
  return {5, 20};
}

// A pal card's farewell: all its outings done, or some left.
struct Farewell {
  CardEventOutcome done;
  CardEventOutcome left;
};
CardEventOutcome flat(i64 each, i64 points) {
  CardEventOutcome o;
  o.stats.fill(each);
  o.skill_points = points;
  return o;
}
CardEventOutcome two(std::size_t a, std::size_t b, i64 each, i64 points) {
  CardEventOutcome o;
  o.stats[a] = each;
  o.stats[b] = each;
  o.skill_points = points;
  return o;
}
CardEventOutcome spread(i64 amount, i64 count, i64 points) {
  CardEventOutcome o;
  o.spread_amount = amount;
  o.spread_count = count;
  o.skill_points = points;
  return o;
}

// Some card ids share a farewell, and a card not listed gets the default. A finished series pays
// more than an unfinished one: card 10074 gives an amount of 15 with 45 points, or 10 with 30.
Farewell farewell_of(i64 card) {
  switch (card) {
    case 10021:
    case 30021: return {flat(6, 30), flat(5, 20)};
    case 10022:
    case 20021: return {flat(7, 0), flat(5, 0)};
    case 10074:
    case 30080: return {spread(15, 2, 45), spread(10, 2, 30)};
    case 10083:
    case 30052: return {two(0, 3, 20, 30), two(0, 3, 15, 20)};
    case 30067: return {two(0, 4, 20, 20), two(0, 4, 15, 15)};
    case 30081: return {flat(5, 10), flat(3, 5)};
    case 30137: return {flat(10, 10), flat(7, 0)};
    default: return {two(1, 3, 15, 30), two(1, 3, 10, 20)};
  }
}

// Points go to both the balance and the running total of earned points, which have to move
// together.
void add_all(SimState& state, i64 each, i64 points) {
  apply_stat_gains(state.snapshot, {each, each, each, each, each});
  state.snapshot.skill_point += points;
  state.skill_points_earned += points;
}

// Empty means there is no finale to reward: the rule is off, or races are simulated and the last
// one is missing or not of context 3. With races simulated a win is first place; without them it
// is drawn from a probability.
std::optional<bool> finale_result(StepContext& step) {
  const SimWorld& world = step.world;
  if (!world.plays(rule_bit::finale_result)) return std::nullopt;
  const SimState& state = step.state;
  if (world.plays(rule_bit::races)) {
    if (state.last_race.empty || state.last_race.context != 3) return std::nullopt;
    return state.last_race.final_place == 1;
  }
  const double total = static_cast<double>(step.start.stat_total);
  // A logistic curve over the stat total at the start of the step: 4323 gives 1 / (1 + e^-2.3825),
  // about 0.92, and half of that total about 0.002.
  const double p =
      std::clamp(1.0 / (1.0 + exp_f64(-((total / 4323 - 1) * 16.986 + 2.3825))), 0.0, 1.0);
  SimRng rng = step_rng(state, site::finale);
  return sim_rng_uniform(rng) < p;
}

void finale_rewards(StepContext& step, bool won) {
  SimState& state = step.state;
  const SimWorld& world = step.world;
  // A race bonus of 50 gives a = 600, so g = 30 and s = 120. The boost makes them 40 and 162, as
  // the integer division cuts 40.5 down.
  const i64 a = 4 * step.start.race_bonus + 400;
  const auto at = evaluation_index(state.snapshot, kBondPartner);
  // A trainee with no entry for the partner counts as bond 0, which still gives 5 points when the
  // rule is on.
  const auto [bond_stats, bond_points] = bond_bonus(at ? state.snapshot.evaluations[*at] : 0);
  const bool bond_rule = world.plays(rule_bit::finale_bond_bonus);
  if (!won) {
    if (bond_rule) add_all(state, bond_stats, bond_points);
    add_all(state, 15, 40);
    return;
  }
  i64 g = a * 5 / 100;
  i64 s = a * 20 / 100;
  if (step.start.group_401_active) {
    g = g * kBoostPercent / 100;
    s = s * kBoostPercent / 100;
  }
  add_all(state, g, s + 60);
  if (bond_rule) add_all(state, bond_stats, bond_points);
  add_all(state, 20, 0);
  const auto& levels = state.snapshot.venus_levels;
  if (world.gm().skill_book &&
      std::all_of(levels.begin(), levels.end(), [](i64 v) { return v >= 3; })) {
    hint_add(state.skill_state, *world.gm().skill_book, kFinaleHintGroup, 2, 1);
  }
  if (world.plays(rule_bit::finale_extra)) add_all(state, 5, 20);
}

void pal_farewells(StepContext& step) {
  SimState& state = step.state;
  for (std::size_t k = 0; k < kDeckSlots; ++k) {
    if (!step.start.pal_settled[k]) continue;
    const Farewell farewell = farewell_of(state.snapshot.support_card_ids[k]);
    const CardEventOutcome& event = state.pal_outings_left[k] <= 0 ? farewell.done : farewell.left;
    // Bases lie 8 apart, so slot 0 uses 208 and slot 1 uses 216, and no two slots share one.
    const auto base = static_cast<u32>(kFarewellBase + 8 * k);
    apply_card_event_outcome(state, spread_gain_over_stats(event, state, base), k, 0);
  }
}

// A given choice wins, with anything above 1 read as 2. Otherwise the highest level decides; on a
// tie goddess 1 gives way to the others and goddess 0 to goddess 2, so {4, 4, 4} gives 2 and {5,
// 5, 3} gives 0.
std::size_t default_goddess(const SimStepInput& choices, const std::array<i64, 3>& levels) {
  if (choices.goddess_choice) return *choices.goddess_choice <= 1 ? *choices.goddess_choice : 2;
  const i64 best_other = std::max(levels[0], levels[2]);
  if (levels[1] > best_other) return 1;
  return levels[2] >= levels[0] ? 2 : 0;
}

}  // namespace

bool step_finale(StepContext& step) {
  if (step.outcome.result != StepResultKind::final_race) return false;
  if (const std::optional<bool> won = finale_result(step)) finale_rewards(step, *won);
  if (step.world.plays(rule_bit::pal_cards)) pal_farewells(step);
  // Set whether or not there was a result to reward; the environment reads it and goes to its Done
  // phase.
  step.state.finished = 1;
  return true;
}

void step_goddess_choice(StepContext& step) {
  if (step.start.turn != kChoiceTurn || !step.world.plays(rule_bit::goddess_choice)) return;
  SimState& state = step.state;
  const auto& levels = state.snapshot.venus_levels;
  const std::size_t fallback = default_goddess(step.choices, levels);
  const ChoicePoint query{kGoddessChoiceEvent, 3, static_cast<i64>(fallback) + 1,
                          kGoddessChoiceClass};
  const i64 chosen = record_event_choice(state, query, 0b111);
  // A negative answer keeps the fallback; otherwise the option's id maps back to the goddess, 5
  // giving (5 - 1) / 2 = 2.
  std::size_t goddess = fallback;
  if (chosen >= 0) {
    const i64 id = kGoddessOptionIds[static_cast<std::size_t>(chosen)];
    goddess = static_cast<std::size_t>(std::min<i64>(std::max<i64>((id - 1) / 2, 0), 2));
  }
  const i64 v = levels[goddess];
  if (v >= 4) add_all(state, 10, 40);
  const GmWorldModel& gm = step.world.gm();
  if (!gm.skill_book) return;
  const i64 group = kGoddessHintGroups[goddess];
  // Levels 4, 4 and 4 reach the sum of 12 and give 3; 5, 4 and 2 give 1. The value matters just
  // where the chosen level is at least 4.
  const i64 x = levels[0] + levels[1] + levels[2] >= 12 ? 3 : 1;
  if (v != 4) hint_add(state.skill_state, *gm.skill_book, group, 1, 1);
  if (v >= 4) hint_add(state.skill_state, *gm.skill_book, group, 2, x);
}

}  // namespace velmor::engines
