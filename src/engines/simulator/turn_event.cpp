// The turn's recorded outcome: among a few rows drawn from what observed careers did on such a
// turn, the one recorded nearest the trainee's state, then the drift of motivation. Every value is
// brought back inside its range here, whether or not an event is drawn.
#include <algorithm>
#include <cmath>

#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kCard30137 = 30137;
constexpr u32 kCandidates = 5;
constexpr u32 kYearEndSub = 5;
constexpr i64 kSlowMood = 5;  // a condition under which motivation cannot drift up

// no_race belongs here too, so such a turn is matched by stat total like a run race.
bool race_result(StepResultKind k) {
  return k == StepResultKind::race || k == StepResultKind::target_race ||
         k == StepResultKind::final_race || k == StepResultKind::no_race;
}

// Index 3 means the turn closes no year, and draw_event tests for it before reading
// year_end_excess.
std::size_t year_end_index(i64 turn) {
  return turn == 24 ? 0 : turn == 48 ? 1 : turn == 72 ? 2 : 3;
}

// A result of -1 stands for no recorded value, and draw_event treats any negative value that way.
i64 value_at(const std::vector<i64>& list, i64 index) {
  return index >= 0 && index < static_cast<i64>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                             : -1;
}

void add_outcome(ResidualOutcome& into, const ResidualOutcome& more) {
  for (std::size_t i = 0; i < 5; ++i) into.stats[i] += more.stats[i];
  into.skill_point += more.skill_point;
  into.vital += more.vital;
  into.max_vital += more.max_vital;
  into.motivation += more.motivation;
}

struct DrawnEvent {
  ResidualOutcome delta;
  i64 fans = 0;
  i64 index = 0;
};

// Draws five rows with replacement and keeps the one whose recorded value lies nearest the target.
// With target 50, a first row at 30 loses to one at 65, and a later one at 35 is equally far and
// does not replace it. An empty pool gives no event and uses no random number.
std::optional<DrawnEvent> draw_event(const StepContext& step, const GmResiduals& r) {
  const SimState& state = step.state;
  const auto k = static_cast<std::size_t>(step.outcome.result);
  const auto t = static_cast<std::size_t>(std::clamp<i64>(step.start.turn, 0, 79));
  const bool linked = step.outcome.result == StepResultKind::pal_outing
                          ? step.outcome.pal_card_id == kCard30137
                          : step.start.card_30137_slot.has_value();
  const std::vector<i64>& list = (linked ? r.link_pools : r.pools)[k][t];
  if (list.empty()) return std::nullopt;

  const bool by_stats = race_result(step.outcome.result) && step.start.stat_total >= 0;
  const std::vector<i64>& recorded = by_stats ? r.stat_sum_before : r.vital_before;
  i64 target = step.start.vital;
  // A training is matched on the vital the snapshot holds now, other results on the vital the step
  // started with.
  if (step.outcome.result == StepResultKind::training ||
      step.outcome.result == StepResultKind::goddess_training) {
    target = state.snapshot.vital;
  }
  if (by_stats) {
    target = 0;
    for (const i64 stat : state.snapshot.stats) target += stat;
  }
  SimRng rng = step_rng(state, site::turn_event);
  const auto size = static_cast<u32>(list.size());
  i64 best = list[sim_rng_below(rng, size)];
  for (u32 c = 1; c < kCandidates; ++c) {
    const i64 candidate = list[sim_rng_below(rng, size)];
    const i64 value = value_at(recorded, candidate);
    const i64 best_value = value_at(recorded, best);
    // A candidate without a recorded value cannot win, and a first row without one gives way to
    // any candidate that has one.
    if (value >= 0 &&
        (best_value < 0 || std::llabs(value - target) < std::llabs(best_value - target))) {
      best = candidate;
    }
  }
  DrawnEvent event{r.outcomes.at(static_cast<std::size_t>(best)), 0, best};
  const std::size_t year = year_end_index(step.start.turn);
  // A year-end excess is added only to a row recorded on some other turn. Its draw has its own
  // sub-number, apart from the one used for the candidates.
  if (r.year_end_flags[k][t] != 0 && value_at(r.source_turn, best) != static_cast<i64>(t) &&
      year < 3 && !r.year_end_excess[year].empty()) {
    SimRng extra = step_rng(state, site::turn_event, kYearEndSub);
    const std::vector<ResidualOutcome>& excess = r.year_end_excess[year];
    add_outcome(event.delta, excess[sim_rng_below(extra, static_cast<u32>(excess.size()))]);
  }
  if (best < static_cast<i64>(r.fans.size())) event.fans = r.fans[static_cast<std::size_t>(best)];
  return event;
}

// w[i] is the weight of ending at level i + 1. With weights 1, 2, 3, 2, 2 and a draw of 0.45, rest
// starts at 4.5, falls to 3.5 and then 1.5, and the third weight exceeds it, giving level 3.
void drift_motivation(StepContext& step, const GmResiduals* r, i64 settled) {
  SimSnapshot& s = step.state.snapshot;
  std::array<double, 5> w{};
  if (r != nullptr)
    w = motivation_change_weights(*r, static_cast<std::size_t>(step.outcome.result), settled);
  double total = 0;
  for (double& weight : w) {
    weight = std::max(weight, 0.0);
    total += weight;
  }
  // Written as a negation so that a NaN total also keeps the settled level, as do missing
  // residuals.
  if (!(total > 0)) {
    s.motivation = settled;
    return;
  }
  SimRng rng = step_rng(step.state, site::motivation_drift);
  double rest = total * sim_rng_uniform(rng);
  // Level 5 is what remains when the first four weights do not cover the draw, so it needs no test
  // of its own.
  i64 level = 5;
  for (std::size_t i = 0; i < 4; ++i) {
    if (w[i] > rest) {
      level = static_cast<i64>(i) + 1;
      break;
    }
    rest -= w[i];
  }
  // Settled at 3, a drawn 4 is held to 3 while a drawn 2 still stands.
  if (has_condition(s, kSlowMood)) level = std::min(settled, level);
  s.motivation = level;
}

}  // namespace

void step_turn_event(StepContext& step) {
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  if (step.world.plays(rule_bit::races)) {
    const bool raced =
        step.action.kind == SimActionKind::race || step.action.kind == SimActionKind::slot_race;
    state.race_streak = raced ? state.race_streak + 1 : 0;
  }
  const GmResiduals* r = step.world.residuals.get();
  std::optional<DrawnEvent> event;
  if (r != nullptr) event = draw_event(step, *r);
  if (event) {
    state.last_event = event->index;
    state.last_result = static_cast<u8>(step.outcome.result);
  } else {
    // Without an event this field holds the result kind instead of a row index, and last_result
    // keeps its earlier value.
    state.last_event = static_cast<i64>(step.outcome.result);
  }
  const ResidualOutcome delta = event ? event->delta : ResidualOutcome{};
  // These weights are read at the motivation before the event. If they have any mass, the row's
  // own motivation change is dropped below, because drift_motivation then supplies the change.
  std::array<double, 5> w1{};
  if (r != nullptr)
    w1 = motivation_change_weights(*r, static_cast<std::size_t>(step.outcome.result), s.motivation);
  double w1_sum = 0;
  for (const double w : w1) w1_sum += w;

  for (std::size_t i = 0; i < kStatCount; ++i) {
    // Raising the cap to at least 1 keeps the upper bound from falling under the lower one, which
    // std::clamp does not allow.
    s.stats[i] = std::clamp<i64>(s.stats[i] + delta.stats[i], 1, std::max<i64>(s.max_stats[i], 1));
  }
  s.skill_point = std::max<i64>(0, s.skill_point + delta.skill_point);
  state.skill_points_earned += delta.skill_point;
  // The maximum moves first because it bounds vital on the next line: at 98 of 100, with +4
  // maximum and +10 vital, the trainee ends at 104 of 104.
  s.max_vital = std::max<i64>(1, s.max_vital + delta.max_vital);
  s.vital = std::clamp<i64>(s.vital + delta.vital, 0, s.max_vital);
  const i64 settled = std::clamp<i64>(s.motivation + (w1_sum > 0 ? 0 : delta.motivation), 1, 5);
  if (event) s.fans = std::max<i64>(0, s.fans + event->fans);
  drift_motivation(step, r, settled);
}

}  // namespace velmor::engines
