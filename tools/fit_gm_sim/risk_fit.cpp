/*
 * Fits condition odds and a stat curve from replayed careers and writes them into two documents.
 * risk_documents first replays the turns in parallel, then gathers the conditions seen anywhere,
 * and only then has count_turn tally them by turn letter, since the tallies need the full list.
 * odds_members turns the tallies into rates, and quadratic_fit gives the stat total by turn. Both
 * documents carry the same odds and counts; only the race-risk one has the curve and the weights.
 */
#include "fit_gm_sim/risk_fit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "fit_gm_sim/parallel_for.h"
#include "fit_gm_sim/residual_fit.h"

namespace velmor::fit {
namespace {

// The letter of each kind of simulated turn, by its result kind; '-' for the final race, which
// has no odds of its own.
constexpr std::string_view kTurnLetters = "TFROCGI-TCR";
constexpr int kDecimals = 5;

// onsets is a part of `without` and cures a part of `with`, so the two rates have separate
// denominators.
struct Counts {
  i64 without = 0;  // turns that began without the condition
  i64 onsets = 0;
  i64 with = 0;
  i64 cures = 0;
};

using ConditionCounts = std::map<char, std::map<i64, Counts>>;

bool holds(const std::vector<i64>& list, i64 id) {
  return std::ranges::find(list, id) != list.end();
}

void count_turn(const ReplayedTurn& turn, ConditionCounts& counts,
                const std::vector<i64>& conditions) {
  // A negative kind is counted as kind 0, letter T. Kinds 8, 9 and 10 share the tallies of 0, 4
  // and 2 through their equal letters, and kinds past the string are skipped.
  const auto kind = static_cast<std::size_t>(std::max<i64>(turn.simulated.last_event, 0));
  if (kind >= kTurnLetters.size() || kTurnLetters[kind] == '-') return;
  std::map<i64, Counts>& letter = counts[kTurnLetters[kind]];
  const auto& before = turn.before.chara_effect_ids;
  const auto& after = turn.after.chara_effect_ids;
  // Goes through the full list, not just what she holds, so that a turn without a condition still
  // adds to the denominator of its onset rate.
  for (const i64 id : conditions) {
    Counts& c = letter[id];
    if (holds(before, id)) {
      ++c.with;
      if (!holds(after, id)) ++c.cures;
    } else {
      ++c.without;
      if (holds(after, id)) ++c.onsets;
    }
  }
}

// With no turns to divide by the rate is 0. One in three is written as 0.33333.
double ratio(i64 part, i64 whole) {
  if (whole == 0) return 0;
  const double scale = std::pow(10.0, kDecimals);
  return std::round(static_cast<double>(part) / static_cast<double>(whole) * scale) / scale;
}

std::pair<DynValue, DynValue> odds_members(const ConditionCounts& counts) {
  DynObject odds, tallies;
  for (const auto& [letter, conditions] : counts) {
    DynObject letter_odds, letter_counts;
    for (const auto& [id, c] : conditions) {
      // A condition that neither began nor ended on this letter is left out, though the letter
      // itself stays, if need be with an empty object. Counts of 40 without, 1 onset, 12 with and
      // 3 cures give the odds [0.025, 0.25].
      if (c.onsets == 0 && c.cures == 0) continue;
      letter_odds.set(std::to_string(id),
                      DynArray{ratio(c.onsets, c.without), ratio(c.cures, c.with)});
      letter_counts.set(std::to_string(id), DynArray{c.without, c.onsets, c.with, c.cures});
    }
    odds.set(std::string(1, letter), std::move(letter_odds));
    tallies.set(std::string(1, letter), std::move(letter_counts));
  }
  return {std::move(odds), std::move(tallies)};
}

// Least squares of the stat total on 1, t and t², by the normal equations.
std::array<double, 3> quadratic_fit(const std::vector<std::pair<double, double>>& points) {
  // Three equations with their right-hand side in the fourth column.
  std::array<std::array<double, 4>, 3> m{};
  for (const auto& [t, y] : points) {
    const std::array<double, 3> x{1.0, t, t * t};
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) m[i][j] += x[i] * x[j];
      m[i][3] += x[i] * y;
    }
  }
  for (std::size_t col = 0; col < 3; ++col) {
    // The row with the largest entry becomes the pivot, which avoids dividing by zero or by a
    // needlessly small number.
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < 3; ++r) {
      if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
    }
    std::swap(m[col], m[pivot]);
    // Without any points the matrix is all zero, and the curve comes out as zeros instead of a
    // division by zero.
    if (m[col][col] == 0) return {0, 0, 0};
    // Clears the column above the pivot as well as below, so each unknown can be read from its own
    // row at the end. The points (0,1), (1,2) and (2,5) give {1, 0, 1}, that is 1 + t².
    for (std::size_t r = 0; r < 3; ++r) {
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      for (std::size_t k = col; k < 4; ++k) m[r][k] -= f * m[col][k];
    }
  }
  return {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
}

}  // namespace

RiskDocuments risk_documents(const engines::SimWorld& world,
                             const std::vector<WatchedCareer>& careers, const DynObject& provenance,
                             int threads) {
  // The kind of each turn, as the simulator's rules alone make it: no residual row and no odds
  // fitted before these.
  engines::SimWorld plain = world;
  plain.residuals = nullptr;
  plain.condition_rules.clear();
  // One slot for each career, sized before the threads start: each index writes to its own list
  // only, and the results keep the order of the careers.
  std::vector<std::vector<ReplayedTurn>> replayed(careers.size());
  parallel_for(careers.size(), threads, [&](std::size_t k) {
    for (const WatchedTurn& turn : careers[k].turns) {
      if (auto seen = replayed_turn(plain, careers[k], turn))
        replayed[k].push_back(std::move(*seen));
    }
  });
  std::vector<i64> conditions;
  std::vector<std::pair<double, double>> stat_sums;
  for (const auto& career : replayed) {
    for (const ReplayedTurn& turn : career) {
      // Both sides of the turn are read, so a condition that shows up only after a turn is also
      // listed.
      for (const auto* list : {&turn.before.chara_effect_ids, &turn.after.chara_effect_ids}) {
        conditions.insert(conditions.end(), list->begin(), list->end());
      }
      const auto& stats = turn.before.stats;
      stat_sums.emplace_back(
          static_cast<double>(turn.before.turn),
          static_cast<double>(std::accumulate(stats.begin(), stats.end(), i64{0})));
    }
  }
  std::ranges::sort(conditions);
  // unique drops only neighbours, hence the sort before it. An id left in twice would have its
  // turns counted twice.
  conditions.erase(std::unique(conditions.begin(), conditions.end()), conditions.end());
  ConditionCounts counts;
  for (const auto& career : replayed) {
    for (const ReplayedTurn& turn : career) count_turn(turn, counts, conditions);
  }
  auto [odds, tallies] = odds_members(counts);
  const std::array<double, 3> mean = quadratic_fit(stat_sums);

  RiskDocuments out;
  DynObject risk = provenance;
  risk.set("fit_files", static_cast<i64>(careers.size()));
  risk.set("obj_features",
           "1 z t/24 dist_apt_deficit ground_apt_deficit motivation-3 dist_km-2 stamina_k "
           "stamina_k*(dist_km-2) max(0,dist_km-2)^2 ln(need)");
  risk.set("vol_features", "1 z t/24 motivation-3");
  risk.set("mean_stat_sum", DynArray{mean[0], mean[1], mean[2]});
  // No practice career has fitted the objective and volatility weights yet: at zero they leave
  // the fixed race rules, which they serve, without a say.
  risk.set("obj_w", DynArray(11, DynValue(0.0)));
  risk.set("vol_w", DynArray(4, DynValue(0.0)));
  // Copied here because the condition document below takes the same objects by move.
  risk.set("cond", odds);
  risk.set("cond_counts", tallies);
  out.race_risk = std::move(risk);
  DynObject cond = provenance;
  cond.set("cond", std::move(odds));
  cond.set("cond_counts", std::move(tallies));
  out.condition_odds = std::move(cond);
  return out;
}

}  // namespace velmor::fit
