/*
 * Turns race results and trainee snapshots into chances, rewards, fan counts and target checks,
 * keeping no state of its own. target_race_pass_chance picks one of two formulas by a world rule,
 * and both weigh the trainee's stat total against the total expected by that turn.
 * expected_win_fans reuses fans_of_result, so a forecast and a finished race follow the same
 * rounding. The target checks look up each run's programme with race_table_row, and a run without
 * a row counts for nothing.
 */
#include "engines/simulator/race_outcomes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engines/gm_world/gm_world_model.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {
namespace {

constexpr i64 kG1 = 100;
constexpr i64 kG2 = 200;
constexpr i64 kG3 = 300;
constexpr i64 kGoodAptitude = 7;  // A: no deficit at or above it

// Stat gain per chosen stat and skill points by 0-based place (4 and beyond as 4).
constexpr std::array<i64, 5> kRewardStatByPlace{3, 2, 1, 1, 1};
constexpr std::array<i64, 5> kRewardPointsG1{45, 45, 45, 35, 35};
constexpr std::array<i64, 5> kRewardPointsGraded{35, 35, 35, 35, 35};
constexpr std::array<i64, 5> kRewardPointsOther{30, 30, 30, 20, 20};
constexpr i64 kBoostPercent = 135;

i64 stat_sum(const SimSnapshot& s) {
  i64 sum = 0;
  for (const i64 stat : s.stats) sum += stat;
  return sum;
}

// The expected five-stat total at turn t, evaluated in the model's order.
double expected_stat_sum(const RiskModel& model, double t) {
  const auto& c = model.mean_stat_sum;
  return c[2] * t * t + (c[1] * t + c[0]);
}

double logistic(double x) { return 1.0 / (1.0 + exp_f64(-x)); }

// Upper bounds are inclusive: 1400 still reads the short aptitude, 1401 to 1800 the mile one, and
// anything over 2400 the long one.
i64 distance_aptitude(const SimSnapshot& s, i64 distance) {
  if (distance <= 1400) return s.proper_distance_short;
  if (distance <= 1800) return s.proper_distance_mile;
  if (distance <= 2400) return s.proper_distance_middle;
  return s.proper_distance_long;
}

// Level 5 gives a deficit of 2, while level 8 gives 0 rather than -1, so aptitude above the
// threshold earns nothing extra.
i64 aptitude_deficit(i64 level) { return std::max<i64>(kGoodAptitude - level, 0); }

// The features are matched to obj_w by position, so their order is part of the fitted model and a
// new one can only go at the end. need_place must be above 0 because its logarithm is taken;
// target_race_pass_chance returns early for the rest.
double logistic_pass_chance(const RiskModel& model, const SimSnapshot& s,
                            const TargetRaceEntry& entry) {
  const double t = static_cast<double>(s.turn);
  // Thousands of metres away from 2000: 2400 gives 0.4 and 1600 gives -0.4. The squared feature
  // uses positive_x, so it acts only beyond 2000.
  const double x = static_cast<double>(entry.distance) / 1000.0 - 2.0;
  const double stamina = static_cast<double>(s.stats[1]) / 1000.0;
  const i64 ground = entry.ground == 0 ? s.proper_ground_turf : s.proper_ground_dirt;
  const double positive_x = std::max(x, 0.0);
  const std::array<double, 11> features{
      1.0,
      (static_cast<double>(stat_sum(s)) - expected_stat_sum(model, t)) / 1000.0,
      t / 24.0,
      static_cast<double>(aptitude_deficit(distance_aptitude(s, entry.distance))),
      static_cast<double>(aptitude_deficit(ground)),
      static_cast<double>(s.motivation - 3),
      x,
      stamina,
      stamina * x,
      positive_x * positive_x,
      std::log(static_cast<double>(entry.need_place)),
  };
  // A shorter weight list drops the trailing features, and surplus weights are ignored.
  const std::size_t used = std::min(features.size(), model.obj_w.size());
  double sum = -0.0;
  for (std::size_t i = 0; i < used; ++i) sum += model.obj_w[i] * features[i];
  return logistic(sum);
}

// The stat total a trainee is expected to hold by a turn, as the fixed rule knows it.
struct StatSumKnot {
  i64 turn;
  double value;
};
// Turns must rise strictly, since the lookup stops at the first knot at or past t and divides by
// the gap between neighbours. The values may fall, as they do from turn 34 to 37.
constexpr std::array<StatSumKnot, 40> kFixedStatSumKnots{{
    {12, 991},    {21, 1228.5}, {23, 1426},   {24, 1398},   {25, 1540},   {26, 1664}, {27, 1667.5},
    {28, 1788.5}, {29, 1678},   {30, 1812},   {31, 1915},   {33, 1965.5}, {34, 2041}, {37, 1562},
    {39, 2118},   {42, 2405},   {43, 2371.5}, {44, 2562.5}, {45, 2452},   {46, 2633}, {48, 2721.5},
    {50, 3103},   {52, 3074},   {53, 2804.5}, {54, 3204},   {56, 3318},   {57, 3185}, {59, 3402.5},
    {60, 3502},   {61, 3680},   {63, 3635},   {64, 3653.5}, {65, 3544.5}, {66, 3857}, {67, 3923},
    {68, 3878.5}, {69, 3908},   {70, 3952},   {71, 4103},   {72, 4043},
}};

// Interpolates linearly between neighbouring knots and holds the end values outside them. Turn 22
// lies between 1228.5 and 1426, giving 1 * 197.5 / 2 + 1228.5 = 1327.25.
double fixed_expected_stat_sum(i64 t) {
  if (t <= kFixedStatSumKnots.front().turn) return kFixedStatSumKnots.front().value;
  for (std::size_t i = 1; i < kFixedStatSumKnots.size(); ++i) {
    const StatSumKnot& low = kFixedStatSumKnots[i - 1];
    const StatSumKnot& high = kFixedStatSumKnots[i];
    if (t <= high.turn) {
      return static_cast<double>(t - low.turn) * (high.value - low.value) /
                 static_cast<double>(high.turn - low.turn) +
             low.value;
    }
  }
  return kFixedStatSumKnots.back().value;
}

// Here z measures the risk of failing, so a stat total above the expected one lowers it. With
// stats exactly as expected, first place needed and aptitude 7, z is 0.1894 - 5.4087 = -5.2193 and
// the chance about 0.9975; an aptitude below 7 adds 1.5015 and brings it to about 0.989.
double fixed_pass_chance(const SimSnapshot& s, const TargetRaceEntry& entry) {
  const double w = fixed_expected_stat_sum(s.turn);
  const double ratio = static_cast<double>(stat_sum(s)) / w - 1.0;
  const double need_term = (entry.need_place == 1 ? 0.1894 : 0.0) +
                           (entry.need_place == 3 ? -4.0306 : -5.4087) +
                           (distance_aptitude(s, entry.distance) >= kGoodAptitude ? 0.0 : 1.5015);
  const double z = ratio * -10.0 * 0.4026 + need_term;
  // The logistic part stays below 1, so however weak the trainee, the chance does not drop under 1
  // - 0.462 = 0.538.
  return 1.0 - 0.462 / (1.0 + exp_f64(-z));
}

}  // namespace

std::string_view race_grade_label(i64 grade) {
  switch (grade) {
    case 100: return "G1";
    case 200: return "G2";
    case 300: return "G3";
    case 400: return "OP";
    case 700: return "PreOP";
    case 800: return "Maiden";
    case 900: return "Debut";
    default: return "other";
  }
}

RaceRewardGains race_reward_gains(i64 grade, i64 place, i64 race_bonus, bool boosted,
                                  const std::array<std::size_t, kStatCount>& stat_order) {
  // Negative places are paid as the win and places past 4 as 4, which keeps the table index in
  // range.
  const auto at = static_cast<std::size_t>(std::clamp<i64>(place, 0, 4));
  const bool graded = grade == kG2 || grade == kG3;
  const std::size_t receiving = grade == kG1 ? 5 : graded ? 4 : 3;
  const i64 scale = race_bonus + 100;

  // Each percentage is applied and truncated in turn. A win with race_bonus 30 and the boost gives
  // 3 * 130 / 100 = 3, then 3 * 135 / 100 = 4, where a single division at the end would give 5.
  // Places from index 2 on keep their flat 1.
  i64 each = kRewardStatByPlace[at];
  if (at <= 1) {
    each = each * scale / 100;
    if (boosted) each = each * kBoostPercent / 100;
  }
  RaceRewardGains gains;
  // The first entries of stat_order decide which stats gain, so they must be distinct and below
  // kStatCount.
  for (std::size_t i = 0; i < receiving; ++i) gains.stats[stat_order[i]] = each;

  const auto& points = grade == kG1 ? kRewardPointsG1
                       : graded     ? kRewardPointsGraded
                                    : kRewardPointsOther;
  gains.skill_points = points[at] * scale / 100;
  if (boosted) gains.skill_points = gains.skill_points * kBoostPercent / 100;
  return gains;
}

double target_race_pass_chance(const SimWorld& world, const SimState& state,
                               const TargetRaceEntry& entry) {
  // No required place means nothing can be failed; this also keeps zero and negative values away
  // from the logarithm.
  if (entry.need_place <= 0) return 1.0;
  if (world.plays(rule_bit::race_rewards_fixed)) return fixed_pass_chance(state.snapshot, entry);
  return logistic_pass_chance(world.gm().race_model, state.snapshot, entry);
}

bool vol_model_chance(SimRng& rng, const SimWorld& world, const SimState& state) {
  const std::vector<double>& w = world.gm().race_model.vol_w;
  const SimSnapshot& s = state.snapshot;
  const double t = static_cast<double>(s.turn);
  // Each weight is used only if the list reaches it, and an empty list leaves h at 0, an even
  // chance.
  double h = 0;
  if (!w.empty()) h = w[0];
  if (w.size() >= 2) {
    h += w[1] * (static_cast<double>(stat_sum(s)) - expected_stat_sum(world.gm().race_model, t)) /
         1000.0;
  }
  if (w.size() >= 3) h += w[2] * t / 24.0;
  if (w.size() >= 4) h += w[3] * static_cast<double>(s.motivation - 3);
  return sim_rng_chance(rng, logistic(h));
}

std::optional<RewardCell> race_reward_cell(const RaceTables& tables, bool goal, i64 grade,
                                           i64 place) {
  // Places from 6 down share one cell, and the grade goes in as its label, so the labels must
  // match the keys the tables were built with.
  const RewardCellKey key{goal, std::string(race_grade_label(grade)),
                          place <= 5 ? std::to_string(place) : "6+"};
  const auto found = tables.reward_cells.find(key);
  if (found == tables.reward_cells.end()) return std::nullopt;
  return found->second;
}

i64 fans_of_result(i64 base_fans, i64 a_percent, i64 s_percent, i64 fan_bonus) {
  // t is in hundredths of a fan, and each bonus is truncated before the sum. Base 1250 with A 4, S
  // 3 and fan bonus 5 gives (1250 + 50 + 37) * 105 = 140385; adding 5 and dividing yields 1403.
  const i64 t =
      (base_fans + a_percent * base_fans / 100 + s_percent * base_fans / 100) * (100 + fan_bonus);
  const i64 rounding = t < 100000 ? 0 : t < 1000000 ? 5 : 50;
  return (t + rounding) / 100;
}

double expected_win_fans(const RaceTables& tables, i64 fan_set, i64 fan_bonus) {
  const i64 base = race_fans_for_place(tables, fan_set, 1);
  const double e = tables.fans.expected_win_ordinary;
  const double whole = std::floor(e);
  const auto w = static_cast<i64>(whole);
  // fans_of_result takes whole percents, so a fractional mean is interpolated: 2.5 lands halfway
  // between the results at 2 and 3 percent.
  const auto low = static_cast<double>(fans_of_result(base, w, 0, fan_bonus));
  const auto high = static_cast<double>(fans_of_result(base, w + 1, 0, fan_bonus));
  return low + (e - whole) * (high - low);
}

i64 race_fans_for_place(const RaceTables& tables, i64 fan_set, i64 place) {
  const auto found = tables.fan_count.find(fan_set);
  if (found == tables.fan_count.end()) return 0;
  const auto index = static_cast<std::size_t>(place >= 2 ? place - 1 : 0);
  return index < found->second.size() ? found->second[index] : 0;
}

i64 count_target_races(const RaceTables& tables, const RouteTarget& target,
                       const std::vector<RaceRun>& history, i64 limit_turn) {
  if (target.condition_kind != 0 && target.condition_kind != 2) return 0;
  i64 count = 0;
  for (const RaceRun& run : history) {
    // The window excludes its start turn and includes the limit turn.
    if (run.turn <= target.window_start || run.turn > limit_turn) continue;
    const ProgramRow* row = race_table_row(tables, run.program_id);
    if (row == nullptr) continue;
    // Kind 0 asks for a race group, where value_1 of 0 accepts any place. Kind 2 asks for a place
    // and a grade; smaller grade numbers rank higher, so a condition of 200 accepts G1 and G2.
    const bool counts = target.condition_kind == 0
                            ? row->race_group == target.condition_value &&
                                  (target.value_1 == 0 || run.place <= target.value_1)
                            : run.place <= target.value_1 && row->grade <= target.condition_value;
    if (counts) ++count;
  }
  return count;
}

bool route_target_met(const RaceTables& tables, const RouteTarget& target,
                      const std::vector<RaceRun>& history, i64 fans) {
  // Targets with a restrict_gain_id, like unknown condition kinds below, count as met and so
  // cannot block a career.
  if (target.restrict_gain_id != 0) return true;
  switch (target.condition_kind) {
    case 0:
      return std::any_of(history.begin(), history.end(), [&](const RaceRun& run) {
        if (run.turn != target.turn) return false;
        const ProgramRow* row = race_table_row(tables, run.program_id);
        return row != nullptr && row->race_group == target.condition_value &&
               (target.value_1 == 0 || run.place <= target.value_1);
      });
    case 1: return fans >= target.condition_value;
    case 2: return count_target_races(tables, target, history, target.turn) >= target.value_2;
    default: return true;
  }
}

}  // namespace velmor::engines
