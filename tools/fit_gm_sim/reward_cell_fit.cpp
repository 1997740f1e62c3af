/*
 * Reduces the race turns of watched careers to a table of typical payouts. paid_by_race compares
 * the trainee's state before and after a race, scales the gains back by the scenario's race bonus
 * and names the cell they belong to, or yields nothing when the turn is unfit for the table.
 * race_rewards_document gathers these by cell key over the careers, and fitted_cell then reduces
 * each group that is large enough to medians. The document's other members are written empty or at
 * zero.
 */
#include "fit_gm_sim/reward_cell_fit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engines/sim_data/race_tables.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/race_outcomes.h"
#include "engines/simulator/sim_state_build.h"

namespace velmor::fit {
namespace {

using engines::SimSnapshot;

// A cell is fitted from at least this many races.
constexpr std::size_t kLeastRaces = 3;
constexpr i64 kLastRewardTurn = 77;
constexpr i64 kBoostGroup = 401;
// Places 1 to 5 have a label of their own; from 6 on they share "6+".
constexpr std::size_t kLastPlaceLabel = 5;

struct Paid {
  i64 stats_raised = 0;
  double per_stat = 0;  // the median raise of the raised stats, before the race bonus
  double skill_points = 0;
};

// `place` must be positive, since it is compared as an unsigned number; paid_by_race has turned
// away 0 and below before it calls. An optional race finished 8th gets a key that starts with
// "optional|" and ends with "|6+".
std::string cell_key(bool goal, i64 grade, i64 place) {
  const std::string label = static_cast<std::size_t>(place) <= kLastPlaceLabel
                                ? std::to_string(place)
                                : std::to_string(kLastPlaceLabel + 1) + "+";
  return std::string(goal ? "goal" : "optional") + "|" +
         std::string(engines::race_grade_label(grade)) + "|" + label;
}

// Both ends of the effect's span count, so a race on its begin_turn or its end_turn is boosted
// too.
bool boosted(const SimSnapshot& s) {
  return std::ranges::any_of(s.venus_active_effects, [&](const engines::VenusActiveEffect& e) {
    return e.effect_group_id == kBoostGroup && e.begin_turn <= s.turn && s.turn <= e.end_turn;
  });
}

// The list must not be empty. For an even count this is the upper of the two middle values, not
// their mean: {4, 8} gives 8.
template <class T>
T median(std::vector<T> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// What the race of a watched turn paid, and under which cell; none for a turn the cells do not
// describe.
std::optional<std::pair<std::string, Paid>> paid_by_race(const engines::SimWorld& world,
                                                         const WatchedTurn& turn) {
  if (turn.program_id == 0 || turn.place <= 0 || turn.after.is_null()) return std::nullopt;
  const auto before = engines::sim_snapshot_from_reply(turn.before);
  const auto after = engines::sim_snapshot_from_reply(turn.after);
  // The turn and the boost are judged on the state before the race. A boosted payout would mix the
  // effect into the cell's base values.
  if (!before || !after || before->turn > kLastRewardTurn || boosted(*before)) return std::nullopt;
  const engines::ProgramRow* row = engines::race_table_row(world.race_tables(), turn.program_id);
  if (row == nullptr) return std::nullopt;
  const engines::SimState state = engines::sim_state_build(world, {}, *before);
  // A race is a goal only if a target of condition kind 0 falls on this very turn; otherwise it
  // goes to the optional cells.
  const bool goal = std::ranges::any_of(state.targets, [&](const engines::RouteTarget& t) {
    return t.turn == before->turn && t.condition_kind == 0;
  });
  // The whole payout in percent of the base: a race bonus of 20 gives 120, so a raise of 12 is
  // taken back to 12 * 100 / 120 = 10.
  const double bonus =
      100.0 +
      static_cast<double>(state.scenario_tables ? state.scenario_tables->race_bonus_percent : 0);
  std::vector<i64> raised;
  for (std::size_t k = 0; k < engines::kStatCount; ++k) {
    // Stats that fell or stood still are left out, so they lower neither the count nor the median
    // raise.
    const i64 gain = after->stats[k] - before->stats[k];
    if (gain > 0) raised.push_back(gain);
  }
  Paid paid{.stats_raised = static_cast<i64>(raised.size())};
  if (!raised.empty()) paid.per_stat = static_cast<double>(median(raised)) * 100.0 / bonus;
  // A net loss of skill points over the turn counts as a payout of 0.
  paid.skill_points =
      static_cast<double>(std::max<i64>(after->skill_point - before->skill_point, 0)) * 100.0 /
      bonus;
  return std::pair{cell_key(goal, row->grade, turn.place), paid};
}

// Needs at least one race, as both the most common count and the medians are taken from the list.
DynValue fitted_cell(const std::vector<Paid>& races) {
  std::map<i64, std::size_t> counts;
  for (const Paid& paid : races) ++counts[paid.stats_raised];
  // The most common count of raised stats, the smaller on a tie.
  const i64 stats_raised = std::ranges::max_element(counts, [](const auto& a, const auto& b) {
                             // max_element keeps the first of equal entries and the map runs
                             // upward by count, which settles a tie for the smaller.
                             return a.second < b.second;
                           })->first;
  std::vector<double> per_stat, points;
  for (const Paid& paid : races) {
    points.push_back(paid.skill_points);
    // Only races with the chosen count say what one stat gains, while the points come from the
    // whole cell. With counts 2, 2 and 3, the raise is the median of two races and the points that
    // of three. The list cannot be empty, because the chosen count came from one of these races.
    if (paid.stats_raised == stats_raised) per_stat.push_back(paid.per_stat);
  }
  return DynObject{{"stats_raised", stats_raised},
                   {"base_stat", static_cast<i64>(std::lround(median(per_stat)))},
                   {"base_sp", static_cast<i64>(std::lround(median(points)))},
                   {"n", static_cast<i64>(races.size())}};
}

}  // namespace

DynValue race_rewards_document(const engines::SimWorld& world,
                               const std::vector<WatchedCareer>& careers,
                               const DynObject& provenance) {
  std::map<std::string, std::vector<Paid>> cells;
  for (const WatchedCareer& career : careers) {
    for (const WatchedTurn& turn : career.turns) {
      if (auto paid = paid_by_race(world, turn)) cells[paid->first].push_back(paid->second);
    }
  }
  DynObject reward_cells;
  for (const auto& [key, races] : cells) {
    if (races.size() >= kLeastRaces) reward_cells.set(key, fitted_cell(races));
  }
  DynObject coefficients;
  for (const char* key :
       {"c0", "stat", "apt_b", "apt_c", "apt_d", "g1", "optional", "mood_le_3", "style_le_b"}) {
    coefficients.set(key, 0.0);
  }
  DynObject document = provenance;
  document.set("reward_cells", std::move(reward_cells));
  document.set("optional_energy_at_reward", DynArray{});
  document.set("stat_sum_median", DynArray{});
  document.set("p_first_apt", std::move(coefficients));
  document.set("story_rewards", DynObject{});
  return document;
}

}  // namespace velmor::fit
