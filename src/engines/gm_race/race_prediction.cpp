// The place distribution of one race: the trainee's performance is normal around a mean that
// grows with her score, with a lower and wider tail for a bad day; each rival of the fitted field
// finishes ahead with a logistic chance of the difference.
#include <algorithm>

#include "engines/gm_race/race_model.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {
namespace {

// A five-point Gauss-Hermite rule for a standard normal: the nodes are in units of the spread and
// the weights sum to one, so a weighted sum over the nodes approximates the mean over a normal
// performance.
constexpr std::array<double, 5> kHermiteNodes{-2.856970013872806, -1.355626179974266, 0,
                                              1.355626179974266, 2.856970013872806};
constexpr std::array<double, 5> kHermiteWeights{
    0.011257411327721, 0.222075922005613, 0.533333333333333, 0.222075922005613, 0.011257411327721};
constexpr double kGoalSharpening = 1.31;
constexpr double kGoddess48Offset = -0.6;

// The clamp keeps the exponential finite for extreme differences, so the result stays a usable
// number at both ends.
double logistic(double x) { return 1.0 / (1.0 + exp_f64(-std::clamp(x, -50.0, 50.0))); }

// The result is used as an index into model.families. A goal argument of 2 shares goal1, and 4 or
// more goes to goal5. The return after the switch covers a value outside the enum.
RaceFamilyId family_of(RaceKind kind, u8 argument) {
  switch (kind) {
    case RaceKind::goal:
      return argument == 0   ? RaceFamilyId::goal0
             : argument <= 2 ? RaceFamilyId::goal1
             : argument == 3 ? RaceFamilyId::goal3
                             : RaceFamilyId::goal5;
    case RaceKind::optional: return RaceFamilyId::opt;
    case RaceKind::goddess:
      return argument <= 1   ? RaceFamilyId::goddess24
             : argument == 2 ? RaceFamilyId::goddess48
                             : RaceFamilyId::goddess72;
    case RaceKind::finale: return RaceFamilyId::finale;
  }
  return RaceFamilyId::opt;
}

// Races other than goals must be won. A goal with argument 0 asks for no place, so 18 makes the
// success sum cover the whole distribution; an argument of 4 or more means the top five.
i64 needed_place(RaceKind kind, u8 argument) {
  if (kind != RaceKind::goal) return 1;
  if (argument == 0) return static_cast<i64>(kMaxRunners);
  return argument <= 3 ? argument : 5;
}

// A grade below 1 is read as 7, the same default RunnerRaceInput uses, and one above 8 is cut to
// 8. The result is therefore a valid index into apt_offset.
i64 grade_at(i64 grade) { return grade < 1 ? 7 : std::min<i64>(grade, 8); }

std::size_t distance_band(i64 distance) {
  if (distance <= 1400) return 0;
  if (distance <= 1800) return 1;
  if (distance <= 2400) return 2;
  return 3;
}

std::size_t class_of(i64 grade) {
  if (grade == 100) return 0;
  if (grade == 200 || grade == 300) return 1;
  if (grade == 400) return 2;
  return 3;
}

std::size_t turn_band(i64 turn) {
  if (turn <= 24) return 0;
  if (turn <= 48) return 1;
  if (turn <= 72) return 2;
  return 3;
}

const std::array<double, kRivalSlots>& field_row(const GmRaceModel& model,
                                                 const GmRaceQuery& query) {
  if (query.kind == RaceKind::goddess) {
    const std::size_t which = query.kind_argument <= 1 ? 0 : query.kind_argument == 2 ? 1 : 2;
    return model.goddess_rows[which];
  }
  // A finale is lifted to turn 73 at least, which puts it in the last turn band whatever turn the
  // query gives.
  const i64 turn = query.kind == RaceKind::finale ? std::max<i64>(query.turn, 73) : query.turn;
  // Four turn bands lie side by side for each class: grade 300 on turn 30 is class 1, band 1,
  // hence row 5.
  return model.ordinary_rows[class_of(query.grade) * 4 + turn_band(turn)];
}

// A single runner still gets one rival, so the distribution has two places at least. Twelve
// runners give 11 rivals, and counts above 18 are held to 17.
std::size_t rival_count(i64 runners) {
  if (runners == 0) return kRivalSlots;
  if (runners == 1) return 1;
  return static_cast<std::size_t>(std::min<i64>(runners, static_cast<i64>(kMaxRunners)) - 1);
}

// Averages over the trainee's performance: for each part of the mixture and each node the
// performance is fixed, the rivals are treated as independent, and the resulting chances are added
// with the node's weight. place[k] ends as the chance that exactly k rivals finish ahead; entries
// beyond the number of rivals stay zero.
RacePrediction race_place_distribution(const GmRaceModel& model, RaceKind kind, u8 argument,
                                       double score, bool energy, i64 weaker_grade,
                                       const std::array<double, kRivalSlots>& row,
                                       std::size_t rivals, double extra_offset) {
  const RaceFamily& family = model.families[static_cast<std::size_t>(family_of(kind, argument))];
  const std::size_t b = std::min(rivals, kRivalSlots);
  std::array<double, kRivalSlots> strength{};
  std::copy_n(row.begin(), b, strength.begin());
  if (b > 0 && family.has_rival) {
    // The named rival takes over the last slot in use, so the size of the field does not change.
    // With a strongest rival of 2.0 and a rival value of 0.5, that slot becomes 2.5.
    strength[b - 1] = *std::max_element(strength.begin(), strength.begin() + b) + family.rival;
  }
  const double apt = weaker_grade >= 1 && weaker_grade <= 8
                         ? model.apt_offset[static_cast<std::size_t>(weaker_grade)]
                         : 0.0;
  const double mu =
      family.offset + family.a * score + family.c * (energy ? 1 : 0) + apt + extra_offset;

  RacePrediction p;
  struct Part {
    double weight, centre, spread;
  };
  // The two weights add up to one. With mu 3, s 1, m 2 and tau 1.5, the bad-day part is centred at
  // 1 with a spread of 1.5.
  const std::array<Part, 2> parts{{{1 - family.pi, mu, family.s},
                                   {family.pi, mu - family.m * family.s, family.tau * family.s}}};
  for (const Part& part : parts) {
    if (part.weight <= 0) continue;
    for (std::size_t node = 0; node < kHermiteNodes.size(); ++node) {
      const double performance = part.centre + part.spread * kHermiteNodes[node];
      // ahead[k] is the chance that exactly k of the rivals handled so far finish in front; before
      // the first rival that is surely none.
      std::array<double, kMaxRunners> ahead{};
      ahead[0] = 1;
      for (std::size_t j = 0; j < b; ++j) {
        const double pj = logistic(family.a * strength[j] - performance);
        // k must run downwards, because each step needs the old ahead[k - 1]; running upwards
        // would count the same rival more than once. Rivals with chances 0.5 and 0.25 give {0.5,
        // 0.5} and then {0.375, 0.5, 0.125}.
        for (std::size_t k = j + 1; k > 0; --k) {
          ahead[k] = ahead[k] * (1 - pj) + ahead[k - 1] * pj;
        }
        ahead[0] *= 1 - pj;
      }
      const double weight = part.weight * kHermiteWeights[node];
      for (std::size_t k = 0; k <= b; ++k) p.place[k] += weight * ahead[k];
    }
  }
  p.needed_place = needed_place(kind, argument);
  double success = 0;
  for (i64 k = 0; k < std::min<i64>(p.needed_place, kMaxRunners); ++k) {
    success += p.place[static_cast<std::size_t>(k)];
  }
  p.success = std::clamp(success, 0.0, 1.0);
  // A separate copy is kept because calibrate_goal may rewrite success afterwards, while
  // logit_shift_prob starts from the value before sharpening.
  p.raw_success = p.success;
  p.runners = static_cast<i64>(b) + 1;
  p.score = score;
  p.kind = kind;
  p.kind_argument = argument;
  return p;
}

RacePrediction outcome(const GmRaceModel& model, const RaceEntrant& e, const GmRaceQuery& query,
                       double extra_offset) {
  const std::size_t band = distance_band(query.distance);
  // A style outside 1 to 4 is read as 2. The bound also keeps 5 + style within entries 6 to 9, the
  // four style aptitudes.
  const i64 style = e[15] >= 1 && e[15] <= 4 ? e[15] : 2;
  const i64 distance_grade = grade_at(e[band]);
  const i64 ground_grade = grade_at(query.dirt == 1 ? e[5] : e[4]);
  const i64 style_grade = grade_at(e[static_cast<std::size_t>(5 + style)]);
  auto count = [&](std::size_t i) { return std::max<i64>(e[i], 0); };
  const RunnerRaceInput input{
      count(10),      count(11),    count(12),   count(13), count(14), e[16],     style,
      distance_grade, ground_grade, style_grade, count(18), count(19), count(20), 0};
  const auto features = runner_race_features(input, std::max<i64>(query.distance, 1));
  double score = 0;
  // Weights and features are paired by position, so the order of runner_race_features must stay
  // the order the weights were fitted in.
  for (std::size_t i = 0; i < kRaceFeatures; ++i) score += model.w[i] * features[i];
  return race_place_distribution(model, query.kind, query.kind_argument, score, e[17] > 0,
                                 std::min(ground_grade, distance_grade), field_row(model, query),
                                 rival_count(query.runners), extra_offset);
}

// Goal races are sharpened: the fitted chance of meeting the goal is pushed away from one half.
void calibrate_goal(RacePrediction& p, i64 runners) {
  const i64 end = runners == 0 ? 1 : std::min<i64>(runners, kMaxRunners);
  const i64 n = p.needed_place;
  if (n >= end) return;
  double d = 0;
  double f = 0;
  for (i64 k = 0; k < n; ++k) d += p.place[static_cast<std::size_t>(k)];
  for (i64 k = n; k < end; ++k) f += p.place[static_cast<std::size_t>(k)];
  // Both shares are divisors further down, and d also enters a logarithm, so a goal that is almost
  // sure or almost hopeless is left as it is.
  if (!(d > 1e-6 && f > 1e-6)) return;
  const double q = std::min(d, 0.999999);
  // Multiplies the log-odds by 1.31: a chance of 0.8 becomes about 0.86, one of 0.2 about 0.14,
  // and one half stays put.
  const double h = logistic(kGoalSharpening * ln_f64(q / (1 - q)));
  if (h >= d) {
    // The misses are scaled down to a total of 1 - h, and what they lose goes to the last place
    // that still meets the goal; better places keep their chances. With d 0.8 and f 0.2, the
    // misses shrink by about 0.7 and place n gains about 0.06.
    for (i64 k = n; k < end; ++k) p.place[static_cast<std::size_t>(k)] *= (1 - h) / f;
    p.place[static_cast<std::size_t>(n - 1)] += f - (1 - h);
  } else {
    // Downwards both sides are scaled in proportion, to totals of h and 1 - h, so the shape within
    // each side is kept.
    for (i64 k = 0; k < n; ++k) p.place[static_cast<std::size_t>(k)] *= h / d;
    for (i64 k = n; k < end; ++k) p.place[static_cast<std::size_t>(k)] *= (1 - h) / f;
  }
  double success = 0;
  for (i64 k = 0; k < n; ++k) success += p.place[static_cast<std::size_t>(k)];
  p.success = std::clamp(success, 0.0, 1.0);
}

}  // namespace

// The plain fitted result, without the goddess shift and the goal sharpening that
// gm_race_model_predict adds.
RacePrediction gm_race_outcome(const GmRaceModel& model, const RaceEntrant& entrant,
                               const GmRaceQuery& query) {
  return outcome(model, entrant, query, 0);
}

RacePrediction gm_race_model_predict(const GmRaceModel& model, const RaceEntrant& entrant,
                                     const GmRaceQuery& query) {
  if (query.kind == RaceKind::goddess && query.kind_argument == 2) {
    // The shift is added to the mean performance on top of the family's own offset, so it moves
    // the whole place distribution and not just the success chance.
    return outcome(model, entrant, query, kGoddess48Offset);
  }
  RacePrediction p = outcome(model, entrant, query, 0);
  // A goal without a needed place is met by any finish, so there is nothing to sharpen.
  if (query.kind == RaceKind::goal && query.kind_argument != 0) calibrate_goal(p, query.runners);
  return p;
}

std::optional<double> logit_shift_prob(const GmRaceModel& model, const RacePrediction& p) {
  if (p.kind == RaceKind::goddess) return std::nullopt;
  const double q = std::clamp(p.raw_success, 1e-6, 0.999999);
  return logistic(ln_f64(q / (1 - q)) + model.clock_rerun_logit_offset);
}

}  // namespace velmor::engines
