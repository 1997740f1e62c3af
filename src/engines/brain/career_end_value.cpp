/*
 * Adds up a position's worth from weighted terms: gains already in points, resources scaled by the
 * turns left, a fan penalty and a stat term. The caller supplies the shop gain and rank score; the
 * state, tables and calendar are only read. The calendar's columns run parallel to its route race
 * ids, so one index picks the same race in each, and its target_one flag decides which entries the
 * fan and stat helpers consider.
 */
#include "engines/brain/career_end_value.h"

#include <algorithm>
#include <array>

#include "engines/brain/numbers.h"
#include "engines/brain/race_fan_gain.h"

namespace velmor::engines {
namespace {

constexpr i64 kCareerTurns = 78;
// The stamina a race of each distance class asks for: short, mile, middle, long.
constexpr std::array<double, 4> kStaminaNeed = {450, 600, 800, 1000};
// A bond pays off up to the friendship line.
constexpr i64 kFriendshipBond = 80;

// Counts the tokens already in hand towards the reserved song, capped per kind at its cost, with
// five costs per square. A cost of 30 against 20 held counts 20; against 50 held it counts 30.
double reserved_song_tokens(const EngineState& s, const ActTables& act) {
  const i64 q = s.reserved_square;
  if (q < 0 || bounded(act.sq_song, q) != 1 || q >= size_of(act.sq_song) || s.performance.empty()) {
    return 0;
  }
  double held = 0;
  for (i64 i = 0; i < size_of(s.performance); ++i) {
    const i64 cost = bounded(act.sq_cost, q * 5 + i);
    if (cost >= 1) held += as_f64(std::min(cost, s.performance[static_cast<size_t>(i)]));
  }
  return held;
}

// Fan objectives that the fans in hand and the objective races before them will not reach.
double fan_objective_penalty(const EngineState& s, const PolicyTables& tables,
                             const ObjectiveCalendar& c) {
  struct Target {
    i64 turn, fans;
  };
  const size_t n = c.route_race_ids.size();
  std::vector<Target> targets;
  for (size_t i = 0; i < n; ++i) {
    if (c.target_one[i] && c.r_ctype[i] == 3 && c.r_cv1[i] != 0)
      targets.push_back({c.r_turn[i], c.r_cv1[i]});
  }
  auto is_objective_race = [&](size_t i) {
    return c.target_one[i] && c.r_ctype[i] == 1 && c.r_cid[i] != 0;
  };
  // An objective race with a fan requirement of its own becomes a second kind of target, due on
  // the race's turn.
  for (size_t i = 0; i < n; ++i) {
    if (is_objective_race(i) && c.r_need[i] != 0) targets.push_back({c.r_turn[i], c.r_need[i]});
  }
  // The races' fans without the trainee's fan condition.
  const Ints no_conditions(s.chara_effect_ids.size(), 0);
  std::vector<i64> race_fans(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (is_objective_race(i))
      race_fans[i] = race_fan_gain(no_conditions, s.card_ids, tables, c.r_cid[i]);
  }
  double penalty = 0;
  for (const Target& t : targets) {
    if (t.turn < s.turn || t.fans <= s.fans) continue;
    double before = 0;
    for (size_t j = 0; j < n; ++j) {
      // The strict upper bound keeps a race from helping to meet its own requirement, while a race
      // on the current turn still counts.
      if (is_objective_race(j) && c.r_turn[j] >= s.turn && c.r_turn[j] < t.turn) {
        before += as_f64(race_fans[j]);
      }
    }
    const double shortfall = as_f64(t.fans - s.fans);
    // Two parts: a small charge on the whole shortfall, and a steeper one on what 910 fans a turn
    // and 70% of the earlier race fans leave uncovered. Short by 10000 with 5 turns left and 4000
    // race fans: 50 + 2650 * 0.12 = 368.
    penalty += shortfall * 0.005 +
               std::max(as_f64(t.turn - s.turn) * -910 + shortfall - 0.7 * before, 0.0) * 0.12;
  }
  return penalty;
}

double stat_value(const EngineState& s, const PolicyTables& tables, const ObjectiveCalendar& c) {
  i64 hardest = -1;
  for (size_t i = 0; i < c.route_race_ids.size(); ++i) {
    const i64 program = c.r_cid[i];
    if (!c.target_one[i] || c.r_ctype[i] != 1 || program == 0 || c.r_turn[i] < s.turn) continue;
    if (program < 0 || program >= size_of(tables.act.p_dist)) continue;
    const i64 distance = tables.act.p_dist[static_cast<size_t>(program)];
    if (distance >= 0) hardest = std::max(hardest, distance);
  }
  // The trainee's best distance is a floor as well as the fallback when no objective race remains;
  // the clamp keeps the index inside kStaminaNeed.
  const i64 distance_class = std::clamp<i64>(std::max(hardest, s.best_distance), 0, 3);
  const double stamina_need = kStaminaNeed[static_cast<size_t>(distance_class)];
  auto stat = [&](i64 i) { return as_f64(bounded(s.stats, i)); };
  // Points above each ceiling add nothing. At mile, stats of 1000, 700, 800, 400 and 500 give 0.6
  // * (1000 + 800 + 360 + 80 + 75) = 1389.
  return 0.6 * (std::min(stat(0), 1400.0) + std::min(stat(2), 1100.0) +
                0.6 * std::min(stat(1), stamina_need) + 0.2 * std::min(stat(3), 700.0) +
                0.15 * std::min(stat(4), 1000.0));
}

}  // namespace

double career_end_value(const EngineState& s, i64 shop_gain, i64 rank_score,
                        const PolicyTables& tables, const ObjectiveCalendar& calendar) {
  // Held at 0 past the last turn, so e falls from 1 to 0 and never turns a resource's weight
  // negative.
  const double left = as_f64(std::max<i64>(kCareerTurns - s.turn, 0));
  const double e = left / as_f64(kCareerTurns);

  double f = as_f64(shop_gain) + as_f64(rank_score) +
             std::min(left / 6, 1.0) * 0.9 * as_f64(std::min(s.vital, s.max_vital)) +
             as_f64(s.motivation - 3) * 34.9 * e * 4;

  double bond_sum = 0;
  const size_t bonds = std::min(s.bond_targets.size(), s.bonds.size());
  for (size_t i = 0; i < bonds; ++i) {
    const i64 target = s.bond_targets[i];
    if (target >= 1 && target <= 6) bond_sum += as_f64(std::min(s.bonds[i], kFriendshipBond));
  }
  f += bond_sum * 0.554 * e;

  double tokens = 0;
  for (const i64 value : s.performance) tokens += as_f64(value);
  f += e * (tokens * 0.512);

  f += reserved_song_tokens(s, tables.act) * 1.2;

  double bonus = 0;
  for (const i64 value : s.training_bonus) bonus += as_f64(value);
  f += bonus * 8.89 * left * 0.5;

  // At most three pending songs count, so this adds no more than 67.5.
  if (s.turn < 61) {
    const i64 pending = std::count_if(s.pending_songs.begin(), s.pending_songs.end(),
                                      [](u8 flag) { return flag != 0; });
    f += as_f64(std::min<i64>(pending, 3)) * 22.5;
  }

  const double penalty = fan_objective_penalty(s, tables, calendar);
  const double stats = s.turn <= kCareerTurns - 1 ? stat_value(s, tables, calendar) : 0.0;
  return f - penalty + stats;
}

}  // namespace velmor::engines
