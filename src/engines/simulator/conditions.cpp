// Conditions that come and go with the turn: the fitted odds by kind of turn, the summer-camp
// outing that clears the practice conditions, the pal card's timed condition and the card
// conditions that wear off.
#include <algorithm>
#include <optional>

#include "engines/simulator/legal_actions.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kPalCondition = 102;
constexpr i64 kOutingSlumpCondition = 6;
constexpr double kOutingSlumpCure = 0.242;

// The letter picks the row of fitted odds, so kinds that share a letter share their odds. A final
// race has no letter, and onset_and_cure then rolls nothing.
std::optional<char> action_letter(StepResultKind kind) {
  switch (kind) {
    case StepResultKind::training:
    case StepResultKind::goddess_training: return 'T';
    case StepResultKind::failed_training: return 'F';
    case StepResultKind::rest:
    case StepResultKind::pal_outing: return 'R';
    case StepResultKind::outing: return 'O';
    case StepResultKind::race:
    case StepResultKind::no_race: return 'C';
    case StepResultKind::target_race: return 'G';
    case StepResultKind::infirmary: return 'I';
    case StepResultKind::final_race: return std::nullopt;
  }
  return std::nullopt;
}

void onset_and_cure(StepContext& step) {
  // Under this rule a failed training skips the fitted odds altogether, so the 'F' row is read
  // only when the rule is off.
  if (step.outcome.result == StepResultKind::failed_training &&
      step.world.plays(rule_bit::failure_outcomes)) {
    return;
  }
  const std::optional<char> letter = action_letter(step.outcome.result);
  if (!letter) return;
  const auto& rules = step.world.condition_rules;
  const auto row = std::find_if(rules.begin(), rules.end(),
                                [&](const ConditionOddsRow& r) { return r.letter == *letter; });
  if (row == rules.end()) return;
  std::vector<i64>& conditions = step.state.snapshot.chara_effect_ids;
  // The number goes up only for entries that really roll. Adding, removing or reordering entries
  // with a positive chance therefore changes the draw number of those after them, and with it the
  // replay of a seeded career.
  u32 draw = 0;
  for (const ConditionOdds& odds : row->entries) {
    const i64 c = odds.condition_id;
    if (!has_condition(step.state.snapshot, c)) {
      // Written as a negated test so that a NaN chance is skipped along with zero and negative
      // ones.
      if (!(odds.onset > 0)) continue;
      SimRng rng = step_rng(step.state, site::condition_odds, draw++);
      if (std::min(1.0, odds.onset) > sim_rng_uniform(rng)) conditions.push_back(c);
      continue;
    }
    // On an outing, condition 6 is cured at a fixed rate in place of the row's own cure odds.
    const double chance =
        *letter == 'O' && c == kOutingSlumpCondition ? kOutingSlumpCure : odds.cure;
    if (!(chance > 0)) continue;
    SimRng rng = step_rng(step.state, site::condition_odds, draw++);
    if (sim_rng_uniform(rng) < std::min(1.0, chance)) std::erase(conditions, c);
  }
}

double pal_condition_onset(const StepStart& start) {
  if (!start.card_30137_on_training) return 0.015;
  if (start.card_30137_bond < 40) return 0.068;
  if (start.card_30137_bond < 60) return 0.181;
  return 0.461;
}

// Cuts 0 to 200 into bands 48, 78, 37, 26 and 11 wide for 2 to 6 turns, so 3 turns is the
// likeliest at 39%. A u of 0.5 gives x = 100, which is 52 into the second band: 3 turns.
i64 pal_condition_duration(double u) {
  const double x = 200.0 * u;
  if (x < 48) return 2;
  if (x - 48 < 78) return 3;
  if (x - 126 < 37) return 4;
  if (x - 163 < 26) return 5;
  return 6;
}

// A running timer: a fresh one starts at 1, a running one counts down and ends its condition.
void count_down(i64& turns, std::vector<i64>& conditions, i64 condition) {
  // Zero means no timer yet, so this call only starts one and the next call ends the condition. A
  // timer set to 3 ends it on the third call.
  if (turns < 1) {
    turns = 1;
    return;
  }
  turns -= 1;
  if (turns == 0) std::erase(conditions, condition);
}

void pal_condition(StepContext& step) {
  SimState& state = step.state;
  std::vector<i64>& conditions = state.snapshot.chara_effect_ids;
  // Under the chain rule the condition is never rolled here; it is only counted down, and only if
  // the step began with it.
  if (step.start.pal_chain_rule) {
    if (step.start.condition_102) count_down(state.condition_102_turns, conditions, kPalCondition);
    return;
  }
  if (!step.start.card_30137_slot) return;
  if (has_condition(state.snapshot, kPalCondition)) {
    count_down(state.condition_102_turns, conditions, kPalCondition);
  } else if (state.condition_102_turns > 0) {
    // The condition is gone but its timer is still running. The timer has to run out before a new
    // onset can be rolled.
    state.condition_102_turns -= 1;
  } else {
    SimRng rng = step_rng(state, site::condition_102);
    const double p = std::clamp(pal_condition_onset(step.start), 0.0, 1.0);
    if (p > sim_rng_uniform(rng)) {
      conditions.push_back(kPalCondition);
      // The length is the second number from the same generator, so it must be drawn after the
      // onset roll.
      state.condition_102_turns = pal_condition_duration(sim_rng_uniform(rng));
    }
  }
}

void card_conditions(StepContext& step) {
  SimState& state = step.state;
  for (std::size_t k = 0; k < kDeckSlots; ++k) {
    if (!step.start.special_condition[k]) continue;
    const i64 card = state.snapshot.support_card_ids[k];
    // These pairs match the ones the linked test uses for card placement, so the two places must
    // change together. Any other card passes 0 as its condition.
    const i64 condition = card == 30067 ? 101 : card == 30081 ? 100 : 0;
    count_down(state.card_effect_turns[k], state.snapshot.chara_effect_ids, condition);
  }
}

}  // namespace

// The fitted odds go first, so an outing in summer camp also clears a condition from 1 to 6 that
// was gained a moment before. The timers run last and see the conditions as those two steps left
// them.
void step_conditions(StepContext& step) {
  onset_and_cure(step);
  if (step.action.kind == SimActionKind::outing && career::is_summer_camp(step.start.turn)) {
    std::erase_if(step.state.snapshot.chara_effect_ids, [](i64 id) { return id >= 1 && id <= 6; });
  }
  pal_condition(step);
  card_conditions(step);
}

}  // namespace velmor::engines
