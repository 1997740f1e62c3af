// What rest, the infirmary and a failed training do to the trainee after the turn's event, and
// the motivation and stats a race takes away afterwards.
#include <algorithm>

#include "engines/simulator/legal_actions.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kWitsSlot = 4;
constexpr i64 kBadRestCondition = 1;
constexpr i64 kPracticeSlump = 6;
constexpr i64 kPracticeForm = 10;
constexpr double kBadRestChance = 0.045;
constexpr double kLuckyEscapeChance = 0.2;
constexpr i64 kSevereFailureFloor = 20;
constexpr i64 kFailureEventClass = 6;

// One outcome of a training failure.
struct OutcomeDelta {
  std::array<i64, kStatCount> stats{};
  i64 motivation = 0;
  i64 vital = 0;
  i64 add_condition = 0;
  i64 remove_condition = 0;
};

// A negative maximum is read as 0, because std::clamp needs its upper bound to be no lower than
// its lower one.
i64 clamp_vital(const SimSnapshot& s, i64 vital) {
  return std::clamp<i64>(vital, 0, std::max<i64>(s.max_vital, 0));
}

// One draw spread over 504 picks the recovery by weight: 81 parts give 30 vital, 291 give 50 and
// the remaining 132 give 70, or about 16, 58 and 26 percent. Only the smallest recovery can also
// bring the bad condition, and its id is not added twice.
void rest_recovery(StepContext& step) {
  SimSnapshot& s = step.state.snapshot;
  SimRng rng = step_rng(step.state, site::rest_recovery);
  const double x = 504.0 * sim_rng_uniform(rng);
  if (x < 81) {
    const bool bad = sim_rng_chance(rng, kBadRestChance);
    s.vital = clamp_vital(s, s.vital + 30);
    if (bad && !has_condition(s, kBadRestCondition))
      s.chara_effect_ids.push_back(kBadRestCondition);
  } else if (x - 81 < 291) {
    s.vital = clamp_vital(s, s.vital + 50);
  } else {
    s.vital = clamp_vital(s, s.vital + 70);
  }
}

// The integer division drops the last two digits of the card id: card 100101 gives 500000713 +
// 1001000 = 501001713, and 501001714 when severe. During summer camp the id does not depend on the
// card.
i64 failure_event_id(const SimSnapshot& s, bool severe) {
  if (career::is_summer_camp(s.turn)) return 400000043 + (severe ? 1 : 0);
  return 500000713 + 1000 * (s.card_id / 100) + (severe ? 1 : 0);
}

// Recorded choices count from 0 and options from 1, hence the added one. A negative choice means
// none was made, and the world's default option stands.
i64 failure_option(StepContext& step, bool severe) {
  const i64 fallback = step.world.failure_event_default_option;
  const ChoicePoint context{failure_event_id(step.state.snapshot, severe), 2, fallback,
                            kFailureEventClass};
  const i64 chosen = record_event_choice(step.state, context, 0b11);
  return chosen >= 0 ? chosen + 1 : fallback;
}

// Every draw of a failure has its own fixed place at the site.
SimRng failure_draw(const SimState& state, u32 sub_index) {
  return step_rng(state, site::failure_outcome, sub_index);
}

// Option 1 costs 5 of the trained stat with a slump chance near 10 percent; the other costs 10
// with about 60 percent. A trainee already in a slump skips that draw but still loses the stat and
// one motivation.
OutcomeDelta ordinary_failure(const SimState& state, std::size_t slot, i64 option) {
  const SimSnapshot& s = state.snapshot;
  SimRng rng = failure_draw(state, 2);
  OutcomeDelta delta;
  const bool slumped = has_condition(s, kPracticeSlump);
  bool slump = false;
  if (!slumped) slump = sim_rng_chance(rng, option == 1 ? 0.0954653937947494 : 0.6046511627906976);
  delta.stats[slot] = option == 1 ? -5 : -10;
  delta.motivation = -1;
  // The slump takes the place of good practice form, so the two conditions do not end up together.
  if (!slumped && slump) {
    delta.add_condition = kPracticeSlump;
    delta.remove_condition = kPracticeForm;
  }
  return delta;
}

// Takes 10 from the trained stat and 10 from each of two different random stats. The trained one
// may be among those: with slot 0 and picks 0 and 3, stat 0 loses 20 and stat 3 loses 10.
OutcomeDelta severe_failure(const SimState& state, std::size_t slot, i64 option) {
  const SimSnapshot& s = state.snapshot;
  SimRng rng = failure_draw(state, 2);
  OutcomeDelta delta;
  const bool slumped = has_condition(s, kPracticeSlump);
  bool slump = false;
  // Option 1 brings the slump half the time and gives 10 vital back. Option 2 needs no draw, since
  // the test further down makes its slump certain.
  if (option != 2 && !slumped) slump = sim_rng_chance(rng, option == 1 ? 0.5 : 1.0);
  std::array<std::size_t, kStatCount> order{0, 1, 2, 3, 4};
  SimRng first = failure_draw(state, 3);
  // The first two steps of a shuffle: the second swap draws from positions 1 to 4, so it cannot
  // pick the first stat again.
  std::swap(order[0], order[sim_rng_below(first, 5)]);
  SimRng second = failure_draw(state, 4);
  std::swap(order[1], order[1 + sim_rng_below(second, 4)]);
  delta.stats[slot] -= 10;
  delta.stats[order[0]] -= 10;
  delta.stats[order[1]] -= 10;
  delta.motivation = -3;
  if (option == 1) delta.vital = 10;
  if (!slumped && (option != 1 || slump)) {
    delta.add_condition = kPracticeSlump;
    delta.remove_condition = kPracticeForm;
  }
  return delta;
}

// Settles a failure in a fixed order: a wits failure just gives 5 vital and records no choice.
// Otherwise severity is drawn first, because the event id and so the recorded choice depend on it,
// and then the chosen option decides what is lost.
OutcomeDelta failure_outcome(StepContext& step) {
  const SimState& state = step.state;
  const std::size_t slot = step.outcome.training_slot;
  const i64 rate = step.outcome.failure_rate;
  OutcomeDelta delta;
  if (static_cast<i64>(slot) == kWitsSlot) {
    delta.vital = 5;
    return delta;
  }
  bool severe = false;
  // Below a rate of 20 a failure is never severe. At 20 the chance is 20 * 0.00658 + 0.0529, about
  // 0.18, and it climbs in a straight line from there.
  if (rate >= kSevereFailureFloor) {
    SimRng rng = failure_draw(state, 0);
    severe = std::min(1.0, static_cast<double>(rate) * 0.00658 + 0.0529) > sim_rng_uniform(rng);
  }
  const i64 option = failure_option(step, severe);
  if (severe) return severe_failure(state, slot, option);
  // Option 2 of an ordinary failure gambles: one time in five it loses nothing, gains practice
  // form and ends a slump; otherwise the harsher ordinary loss applies.
  if (option == 2) {
    SimRng rng = failure_draw(state, 1);
    if (sim_rng_chance(rng, kLuckyEscapeChance)) {
      delta.add_condition = kPracticeForm;
      delta.remove_condition = kPracticeSlump;
      return delta;
    }
  }
  return ordinary_failure(state, slot, option);
}

void apply_outcome(SimSnapshot& s, const OutcomeDelta& delta) {
  for (std::size_t i = 0; i < kStatCount; ++i) {
    // Stats never fall below 1, and a cap under 1 is lifted to 1 to keep the clamp's bounds in
    // order.
    s.stats[i] = std::clamp<i64>(s.stats[i] + delta.stats[i], 1, std::max<i64>(s.max_stats[i], 1));
  }
  s.motivation = std::clamp<i64>(s.motivation + delta.motivation, 1, 5);
  s.vital = clamp_vital(s, s.vital + delta.vital);
  if (delta.remove_condition != 0) std::erase(s.chara_effect_ids, delta.remove_condition);
  if (delta.add_condition != 0 && !has_condition(s, delta.add_condition)) {
    s.chara_effect_ids.push_back(delta.add_condition);
  }
}

}  // namespace

void step_recovery_and_failure(StepContext& step) {
  SimSnapshot& s = step.state.snapshot;
  const SimWorld& world = step.world;
  switch (step.action.kind) {
    case SimActionKind::infirmary:
      if (world.plays(rule_bit::infirmary_draw)) s.vital = clamp_vital(s, s.vital + 20);
      break;
    case SimActionKind::rest:
      if (world.plays(rule_bit::rest_recovery)) rest_recovery(step);
      break;
    case SimActionKind::training:
      if (step.outcome.training_failed && world.plays(rule_bit::failure_outcomes)) {
        apply_outcome(s, failure_outcome(step));
      }
      break;
    default: break;
  }
  // Comes after the action, so the boost works on the motivation a failed training has already
  // lowered: 3 drops to 2 and returns to 3. Capping at 4 before adding one keeps 5 at 5.
  if (step.outcome.motivation_boost && world.plays(rule_bit::motivation_boost)) {
    s.motivation = std::min<i64>(s.motivation, 4) + 1;
    s.motivation = std::max<i64>(s.motivation, 1);
  }
}

void step_race_aftermath(StepContext& step) {
  SimSnapshot& s = step.state.snapshot;
  const MotivationDrop drop = step.outcome.motivation_drop;
  // Leaves before the stat penalties as well, so a severe penalty needs some other drop value to
  // take effect.
  if (drop == MotivationDrop::nothing_to_do) return;
  if (drop == MotivationDrop::one) s.motivation = std::clamp<i64>(s.motivation - 1, 1, 5);
  if (!step.outcome.race_penalty_severe) return;
  for (const std::size_t stat : step.outcome.race_penalty_stats) {
    // Slots outside the stats are skipped, and a stat of 8 stops at 1.
    if (stat < s.stats.size()) s.stats[stat] = std::max<i64>(s.stats[stat] - 10, 1);
  }
}

}  // namespace velmor::engines
