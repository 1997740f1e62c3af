/*
 * Turns a card event's listed gains into changes of the trainee's state. An outcome with a spread
 * has to pass through spread_gain_over_stats first, since apply_card_event_outcome leaves the
 * spread fields unread. The latter scales the gains by the bonuses of the card's deck position,
 * rounds and limits them, and writes them.
 */
#include "engines/simulator/card_event_outcome.h"

#include <algorithm>
#include <vector>

#include "engines/simulator/stat_gains.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr u32 kSpreadSite = 0x15;
constexpr i64 kCharmCondition = 8;

struct EventBonus {
  i64 vital_percent = 0;
  i64 effect_percent = 0;
};

EventBonus bonus_of(const SimState& state, std::size_t position) {
  // Without scenario tables, or past their end, the gains stay at 100 percent.
  if (!state.scenario_tables || position >= state.scenario_tables->event_bonus.size()) return {};
  const auto& [vital, effect] = state.scenario_tables->event_bonus[position];
  return {vital, effect};
}

}  // namespace

CardEventOutcome spread_gain_over_stats(const CardEventOutcome& outcome, const SimState& state,
                                        u32 base) {
  CardEventOutcome spread = outcome;
  spread.spread_amount = 0;
  spread.spread_count = 0;
  if (outcome.spread_count <= 0) return spread;
  std::vector<std::size_t> left{0, 1, 2, 3, 4};
  i64 chosen = 0;
  for (u32 j = 0; j < 4 && chosen < outcome.spread_count; ++j, ++chosen) {
    SimRng rng = step_rng(state, kSpreadSite, base + j);
    const std::size_t m = sim_rng_below(rng, static_cast<u32>(left.size()));
    spread.stats[left[m]] += outcome.spread_amount;
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(m));
  }
  // Five stats need just four draws; the one left over takes its share without one.
  if (outcome.spread_count >= 5) spread.stats[left.front()] += outcome.spread_amount;
  return spread;
}

void apply_card_event_outcome(SimState& state, const CardEventOutcome& outcome,
                              std::size_t position, i64 extra_percent) {
  SimSnapshot& s = state.snapshot;
  const EventBonus bonus = bonus_of(state, position);
  const i64 m = bonus.vital_percent + 100;
  const i64 l = bonus.effect_percent + 100;
  const auto bond_at = partner_evaluation_index(s, position);
  const i64 old_bond = bond_at ? s.evaluations[*bond_at] : 0;

  auto hundredfold = [&](i64 value, i64 percent) {
    // The first division cuts before the extra percent: 9 at 110 percent becomes 9, then 120 x 9 =
    // 1080, so 10 in the end where a single rounding would give 11.
    return extra_percent != 0 ? (extra_percent + 100) * (value * percent / 100) : value * percent;
  };
  i64 bond_gain = 0;
  if (outcome.bond >= 1) {
    const i64 charm = has_condition(s, kCharmCondition) ? 2 : 0;
    // From 97 with the charm, an event bond of 5 adds 3, since the sum of 104 is held at 100.
    bond_gain = std::min<i64>(old_bond + charm + outcome.bond, 100) - old_bond;
  }
  for (std::size_t i = 0; i < kStatCount; ++i) {
    const i64 x = hundredfold(outcome.stats[i], l);
    const i64 g = x / 100;
    // A loss, or a gain that rounds to 0, is added as it is.
    s.stats[i] += x >= 100 ? stat_gain_effective(g, s.stats[i], s.max_stats[i]) : g;
  }
  const i64 top = std::max<i64>(s.max_vital + outcome.max_vital, 1);
  s.max_vital = top;
  // The maximum is raised first, so vital may fill the new room: 95 of 100 with 4 more maximum and
  // 10 vital ends at 104.
  s.vital = std::min(std::max<i64>(s.vital + hundredfold(outcome.vital, m) / 100, 0), top);
  const i64 points = hundredfold(outcome.skill_points, l) / 100;
  s.skill_point += points;
  state.skill_points_earned += points;
  if (bond_at) s.evaluations[*bond_at] = std::min<i64>(s.evaluations[*bond_at] + bond_gain, 100);
  if (outcome.cure != 0) {
    std::erase_if(s.chara_effect_ids, [](i64 id) { return id >= 1 && id <= 6; });
  }
}

}  // namespace velmor::engines
