// The linear score's features of one runner, on a small model of the race's physics: stats past
// 1200 count half and are scaled by motivation, the style sets each phase's speed, and the stamina
// kept for the last third decides how much of the top spurt can be used.
#include <algorithm>
#include <cmath>

#include "engines/gm_race/race_model.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {
namespace {

// All three tables are indexed by grade minus one: grade 7 is the neutral 1.0 and grade 8 goes
// slightly above it.
constexpr std::array<double, 8> kDistanceMultiplier{0.1, 0.2, 0.4, 0.6, 0.8, 0.9, 1.0, 1.05};
constexpr std::array<double, 8> kGroundMultiplier{0.1, 0.3, 0.5, 0.7, 0.8, 0.9, 1.0, 1.05};
constexpr std::array<double, 8> kStyleMultiplier{0.1, 0.2, 0.4, 0.6, 0.75, 0.85, 1.0, 1.1};

struct StyleCoefficients {
  double early, middle, late, stamina;
};
// Front, leader, betweener, chaser.
constexpr std::array<StyleCoefficients, 4> kStyles{{{1.0, 0.98, 0.962, 0.95},
                                                    {0.978, 0.991, 0.975, 0.89},
                                                    {0.938, 0.998, 0.994, 1.0},
                                                    {0.931, 1.0, 1.0, 0.995}}};
constexpr i64 kGoodGrade = 7;
constexpr int kSpurtSpeeds = 25;

// Grades outside 1 to 8 are pulled to the nearest end, so a missing grade 0 reads as grade 1 and
// gives 0.1.
double multiplier(const std::array<double, 8>& table, i64 grade) {
  return table[static_cast<std::size_t>(std::clamp<i64>(grade, 1, 8) - 1)];
}

// Grades 7 and 8 both give 0. There is no lower clamp here, so grade 0 gives 7.
double deficit(i64 grade) { return static_cast<double>(std::max<i64>(kGoodGrade - grade, 0)); }

// Stamina spent per metre at speed v without the guts factor.
double phase_cost(double v, double v_base) {
  // At v equal to v_base the square is 144 and cancels, leaving 20 / v: one unit per metre at a
  // speed of 20.
  const double over = v - v_base + 12;
  return 20 * over * over / 144 / v;
}

struct Adjusted {
  double speed, stamina, power, guts, wit;
};

// The result is the time for the last third minus the time it would take at v_max throughout, so
// it is near 0 for a runner who can spurt all the way. Speed and guts must be positive for the
// roots and the logarithm.
double time_loss(const Adjusted& s, const StyleCoefficients& style, double distance_multiplier,
                 i64 distance) {
  const double d = static_cast<double>(std::max<i64>(distance, 1000));
  // The base falls by 1 per 1000 metres: 21 at 1000, 20 at 2000, 19 at 3000.
  const double v_base = 20 - (d - 2000) / 1000;
  const double guts_term = exp_f64(0.597 * ln_f64(450 * s.guts));
  const double v_max = std::sqrt(500 * s.speed) * distance_multiplier * 0.002 +
                       (0.01 + style.late) * v_base * 1.05 + 0.0001 * guts_term;
  const double v_late = style.late * v_base;
  // Guts of 600 give 1 + 200 / 600 = 1.333. This factor enters the last third's costs but not the
  // first two phases.
  const double g = 1 + 200 / std::sqrt(600 * s.guts);
  auto cost = [&](double v) { return phase_cost(v, v_base) * g; };
  const double q = cost(v_late);

  const double early = style.early * v_base;
  const double middle = style.middle * v_base;
  // One sixth early and one half in the middle make two thirds, which leaves d / 3 for the rest.
  const double used = d / 6 * phase_cost(early, v_base) + 0.5 * d * phase_cost(middle, v_base);
  const double left = std::max(s.stamina * 0.8 * style.stamina + d - used, 0.0);
  const double last_third = d / 3;
  const double need = last_third * q;
  const double surplus = left - need;

  const double v_top = std::max(v_max, v_late);
  double best = last_third / v_late;
  for (int i = 0; i < kSpurtSpeeds; ++i) {
    const double v = v_top - i * (v_top - v_late) / (kSpurtSpeeds - 1);
    // The slowest candidate is v_late itself, where the extra cost is 0; the floor keeps the
    // division finite.
    const double extra = std::max(cost(v) - q, 1e-9);
    // A surplus of 100 at 0.5 extra per metre buys 200 metres of spurt; a negative surplus buys
    // none.
    const double spurt = std::clamp(surplus / extra, 0.0, last_third);
    best = std::min(best, spurt / v + (last_third - spurt) / v_late);
  }
  double t = best;
  // Short of stamina, the runner holds v_late for left / q metres and then drops to a slower
  // speed. With left 1000, q 2 and a third of 800, that is 500 metres held and 300 slow.
  if (need > left) {
    const double held = std::min(left / q, last_third);
    t = held / v_late + (last_third - held) / (0.85 * v_base + 0.001 * std::sqrt(200 * s.guts));
  }
  return t - last_third / v_max;
}

}  // namespace

std::array<double, kRaceFeatures> runner_race_features(const RunnerRaceInput& in, i64 distance) {
  const double mood =
      in.motivation == 0 ? 1
                         : 1 + 0.02 * static_cast<double>(std::clamp<i64>(in.motivation, 1, 5) - 3);
  auto adjust = [&](i64 x) {
    const double v = static_cast<double>(x);
    // With motivation 5 a stat of 1400 becomes (1200 + 100) * 1.04 + 400 = 1752.
    return (std::min(v, 1200.0) + 0.5 * std::max(v - 1200, 0.0)) * mood + 400;
  };
  const Adjusted s{std::max(adjust(in.speed), 1.0), adjust(in.stamina),
                   std::max(adjust(in.power), 1.0), std::max(adjust(in.guts), 1.0),
                   std::max(adjust(in.wit), 1.0)};
  const bool known_style = in.running_style >= 1 && in.running_style <= 4;
  // An unknown style borrows the leader's coefficients, and f[8] to f[10] then stay 0 just as for
  // style 2.
  const i64 style = known_style ? in.running_style : 2;
  const StyleCoefficients& coefficients = kStyles[static_cast<std::size_t>(style - 1)];
  const double distance_multiplier = multiplier(kDistanceMultiplier, in.distance_aptitude);

  std::array<double, kRaceFeatures> f{};
  f[0] = std::sqrt(s.speed) * distance_multiplier;
  // The sign is turned so that a larger feature means a better runner.
  f[1] = -std::max(time_loss(s, coefficients, distance_multiplier, distance), 0.0);
  f[2] = std::sqrt(std::max(s.power * multiplier(kGroundMultiplier, in.ground_aptitude), 1.0));
  f[3] = std::sqrt(s.guts);
  f[4] = std::sqrt(std::max(s.wit * multiplier(kStyleMultiplier, in.style_aptitude), 1.0));
  f[5] = static_cast<double>(in.white_skills);
  f[6] = static_cast<double>(in.gold_skills);
  f[7] = static_cast<double>(in.unique_skills);
  f[8] = style == 1 ? 1 : 0;
  f[9] = style == 3 ? 1 : 0;
  f[10] = style == 4 ? 1 : 0;
  f[11] = in.runner_kind == 2 ? 1 : 0;
  f[12] = in.runner_kind == 0 ? 1 : 0;
  f[13] = in.motivation == 0 ? 0 : static_cast<double>(std::clamp<i64>(in.motivation, 1, 5) - 3);
  f[14] = deficit(in.distance_aptitude);
  f[15] = deficit(in.ground_aptitude);
  f[16] = deficit(in.style_aptitude);
  return f;
}

}  // namespace velmor::engines
