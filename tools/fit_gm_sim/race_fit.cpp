#include "fit_gm_sim/race_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include <fmt/format.h>

#include "core/error.h"
#include "fit_gm_sim/lbfgs.h"

namespace velmor::fit {
namespace {

using engines::GmRaceModel;
using engines::kRaceFeatures;
using engines::kRivalSlots;
using engines::RaceKind;

constexpr std::size_t kOrdinaryRows = 16;
constexpr std::size_t kGoddessRows = 3;
constexpr std::size_t kClasses = 4;
constexpr std::size_t kBands = 4;
// The parameters in order: the scaled weights (of the strength features, their logs), the energy
// term, the two spreads (log), the step between one rival slot and the next (log), the field of
// each class of race and of the goddesses' races, and the field's growth over the career (by the
// turn and its log). The fields grow with the turn inside each turn band too, and trainees grow
// with them: a field held flat over a band would credit the growth of her stats to the turn and
// leave strength telling nothing. So the weights are fitted against fields that grow with the turn,
// and the flat rows of each band are laid afterwards.
constexpr std::size_t kEnergyAt = kRaceFeatures;
constexpr std::size_t kOrdinarySpreadAt = kEnergyAt + 1;
constexpr std::size_t kGoddessSpreadAt = kOrdinarySpreadAt + 1;
constexpr std::size_t kSlotStepAt = kGoddessSpreadAt + 1;
constexpr std::size_t kClassAt = kSlotStepAt + 1;
constexpr std::size_t kGoddessAt = kClassAt + kClasses;
constexpr std::size_t kGrowthAt = kGoddessAt + 1;
constexpr std::size_t kParameters = kGrowthAt + 2;
// The turn at which the growth is zero, and the turn of each goddess race.
constexpr double kMiddleTurn = 36;
constexpr std::array<i64, kGoddessRows> kGoddessTurns{24, 48, 72};
// The turn a band's row stands for when no race of the fit read it.
constexpr std::array<double, kBands> kBandTurns{18, 36, 60, 76};
// A little shrinkage keeps the parameters that the races do not tell apart at zero.
constexpr double kRidge = 1e-3;
constexpr double kSmallest = 1e-12;
constexpr int kIterations = 500;

constexpr std::array<std::string_view, kRaceFeatures> kFeatureNames{
    "sqrt(Speed') x dist apt",
    "-time loss (HP)",
    "sqrt(Power' x ground apt)",
    "sqrt(Guts')",
    "sqrt(Wit' x style apt)",
    "white skills",
    "gold skills",
    "unique skills",
    "front",
    "betweener",
    "chaser",
    "is mob",
    "is trainee",
    "mood - 3",
    "distance apt below A (letters)",
    "ground apt below A (letters)",
    "style apt below A (letters)"};
constexpr std::array<std::string_view, kClasses> kClassNames{"G1", "G2/G3", "OP-", "debut/pre-OP"};
constexpr std::array<std::string_view, kBands> kBandNames{"t1-24", "t25-48", "t49-72", "t73-78"};
constexpr std::array<std::string_view, 3> kGoddessBands{"t1-24", "t25-48", "t49-72"};

std::size_t class_of(i64 grade) {
  if (grade == 100) return 0;
  if (grade == 200 || grade == 300) return 1;
  if (grade == 400) return 2;
  return 3;
}

std::size_t band_of(i64 turn) { return turn <= 24 ? 0 : turn <= 48 ? 1 : turn <= 72 ? 2 : 3; }

// The field row a race reads, as the prediction picks it.
std::size_t row_of(const engines::GmRaceQuery& q) {
  if (q.kind == RaceKind::goddess) {
    return kOrdinaryRows + (q.kind_argument <= 1 ? 0 : q.kind_argument == 2 ? 1 : 2);
  }
  const i64 turn = q.kind == RaceKind::finale ? std::max<i64>(q.turn, 73) : q.turn;
  return class_of(q.grade) * 4 + band_of(turn);
}

// Each feature's mean and spread over the races, read back through the prediction's own score.
struct FeatureScale {
  std::array<double, kRaceFeatures> mean{};
  std::array<double, kRaceFeatures> spread{};
};

FeatureScale feature_scale(const std::vector<RaceObservation>& races) {
  FeatureScale scale;
  for (std::size_t i = 0; i < kRaceFeatures; ++i) {
    GmRaceModel unit;
    unit.w[i] = 1;
    double sum = 0, squares = 0;
    for (const RaceObservation& race : races) {
      const double f = engines::gm_race_outcome(unit, race.entrant, race.query).score;
      sum += f;
      squares += f * f;
    }
    const double n = static_cast<double>(std::max<std::size_t>(races.size(), 1));
    const double variance = squares / n - (sum / n) * (sum / n);
    scale.mean[i] = sum / n;
    scale.spread[i] = variance > 1e-9 ? std::sqrt(variance) : 0;
  }
  return scale;
}

// The features of her strength: speed, the time she loses, power, guts and wit. More of any never
// makes a runner slower, so their weights are kept positive.
constexpr std::size_t kStrengthFeatures = 5;
using StrengthWeights = std::array<double, kStrengthFeatures>;

// Her distance and ground aptitudes ride on the speed and power features as fixed multipliers,
// which need not be what an aptitude costs in the game watched. Fitted on races off her best
// distance or ground as well, the speed weight would bend to explain what the aptitude costs, and
// the stats that grow with speed (wit, guts, power) would take up what it lost: a trainee of wit
// alone would then pass goals that she fails. So the stat weights are fitted on the races she runs
// at full aptitude, and the rest of the model on all races with those weights held. Fewer races
// than this at full aptitude leave the stat weights to the fit on all of them.
constexpr std::size_t kLeastRacesForStatWeights = 200;
constexpr std::array<std::size_t, 3> kAptitudeDeficits{14, 15, 16};

struct PlaceFit {
  FeatureScale scale;
  // The raw stat weights fitted at full aptitude, when they were.
  std::optional<StrengthWeights> held;
  std::array<std::size_t, kOrdinaryRows + kGoddessRows> counts{};
  // The mean turn of the races that read each ordinary row: of its goal races where it has any,
  // since a missed goal ends the career, else of all of them.
  std::array<double, kOrdinaryRows> row_turns{};
};

// How much stronger the field has grown by `turn`, in the units of the score.
double field_growth(const std::vector<double>& x, double turn) {
  const double t = std::max(turn, 1.0);
  return x[kGrowthAt] * (t - kMiddleTurn) / kMiddleTurn +
         x[kGrowthAt + 1] * std::log(t / kMiddleTurn);
}

// The rival slots of a field whose strongest runner has `top`: each next slot a step weaker.
std::array<double, kRivalSlots> field_slots(const std::vector<double>& x, double top) {
  const double step = std::exp(x[kSlotStepAt]);
  std::array<double, kRivalSlots> slots{};
  for (std::size_t k = 0; k < kRivalSlots; ++k) slots[k] = top - step * static_cast<double>(k);
  return slots;
}

double goddess_top(const std::vector<double>& x, std::size_t which) {
  return x[kGoddessAt] + field_growth(x, static_cast<double>(kGoddessTurns[which]));
}

std::array<double, kRaceFeatures> weights_of(const std::vector<double>& x, const PlaceFit& fit) {
  std::array<double, kRaceFeatures> w{};
  for (std::size_t i = 0; i < kRaceFeatures; ++i) {
    const double scaled = i < kStrengthFeatures ? std::exp(x[i]) : x[i];
    w[i] = fit.scale.spread[i] > 0 ? scaled / fit.scale.spread[i] : 0;
  }
  if (fit.held) std::copy(fit.held->begin(), fit.held->end(), w.begin());
  return w;
}

// The score of the mean runner of the races: the fields' levels are fitted beside it, so that a
// change of the weights does not move them.
double mean_score(const GmRaceModel& model, const PlaceFit& fit) {
  double score = 0;
  for (std::size_t i = 0; i < kRaceFeatures; ++i) score += model.w[i] * fit.scale.mean[i];
  return score;
}

// The model of the parameters with the flat rows of the bands.
void fill_model(const std::vector<double>& x, const PlaceFit& fit, GmRaceModel& model) {
  model.w = weights_of(x, fit);
  const double level = mean_score(model, fit);
  const double ordinary_spread = std::exp(x[kOrdinarySpreadAt]);
  const double goddess_spread = std::exp(x[kGoddessSpreadAt]);
  for (std::size_t f = 0; f < model.families.size(); ++f) {
    const bool goddess = f >= static_cast<std::size_t>(engines::RaceFamilyId::goddess24);
    model.families[f] = {
        .a = 1, .c = x[kEnergyAt], .s = goddess ? goddess_spread : ordinary_spread};
  }
  for (std::size_t row = 0; row < kOrdinaryRows; ++row) {
    const double top = level + x[kClassAt + row / kBands] + field_growth(x, fit.row_turns[row]);
    model.ordinary_rows[row] = field_slots(x, top);
  }
  for (std::size_t g = 0; g < kGoddessRows; ++g) {
    model.goddess_rows[g] = field_slots(x, level + goddess_top(x, g));
  }
}

// The likelihood of the places against fields that grow turn by turn.
double place_loss(const std::vector<double>& x, const PlaceFit& fit,
                  const std::vector<RaceObservation>& races) {
  GmRaceModel model;
  fill_model(x, fit, model);
  const double level = mean_score(model, fit);
  double loss = 0;
  for (const RaceObservation& race : races) {
    const std::size_t row = row_of(race.query);
    if (row < kOrdinaryRows) {
      const double top = level + x[kClassAt + row / kBands] +
                         field_growth(x, static_cast<double>(std::max<i64>(race.query.turn, 1)));
      model.ordinary_rows[row] = field_slots(x, top);
    }
    const auto p = engines::gm_race_model_predict(model, race.entrant, race.query);
    const auto place = static_cast<std::size_t>(std::clamp<i64>(race.place, 1, 18) - 1);
    loss -= std::log(std::max(p.place[place], kSmallest));
  }
  loss /= static_cast<double>(std::max<std::size_t>(races.size(), 1));
  // The fields' levels and the strength weights, which are kept positive, are not shrunk.
  for (std::size_t i = kStrengthFeatures; i < kParameters; ++i) {
    if (i < kClassAt || i >= kGrowthAt) loss += kRidge * x[i] * x[i];
  }
  return loss;
}

PlaceFit place_fit_of(const std::vector<RaceObservation>& races) {
  PlaceFit fit;
  fit.scale = feature_scale(races);
  std::array<double, kOrdinaryRows> turns{}, goal_turns{};
  std::array<std::size_t, kOrdinaryRows> goals{};
  for (const RaceObservation& race : races) {
    const std::size_t row = row_of(race.query);
    ++fit.counts[row];
    if (row >= kOrdinaryRows) continue;
    turns[row] += static_cast<double>(race.query.turn);
    if (race.query.kind == RaceKind::goal) {
      goal_turns[row] += static_cast<double>(race.query.turn);
      ++goals[row];
    }
  }
  for (std::size_t row = 0; row < kOrdinaryRows; ++row) {
    fit.row_turns[row] = goals[row] > 0        ? goal_turns[row] / static_cast<double>(goals[row])
                         : fit.counts[row] > 0 ? turns[row] / static_cast<double>(fit.counts[row])
                                               : kBandTurns[row % kBands];
  }
  return fit;
}

// Every row is laid from the fitted field; it names the rows of the races it was fitted on.
std::vector<std::size_t> row_sources() {
  std::vector<std::size_t> source(kOrdinaryRows + kGoddessRows);
  std::iota(source.begin(), source.end(), 0);
  return source;
}

std::size_t family_index(const engines::GmRaceQuery& q) {
  using engines::RaceFamilyId;
  switch (q.kind) {
    case RaceKind::goal:
      return static_cast<std::size_t>(q.kind_argument == 0   ? RaceFamilyId::goal0
                                      : q.kind_argument <= 2 ? RaceFamilyId::goal1
                                      : q.kind_argument == 3 ? RaceFamilyId::goal3
                                                             : RaceFamilyId::goal5);
    case RaceKind::optional: return static_cast<std::size_t>(RaceFamilyId::opt);
    case RaceKind::goddess:
      return static_cast<std::size_t>(q.kind_argument <= 1   ? RaceFamilyId::goddess24
                                      : q.kind_argument == 2 ? RaceFamilyId::goddess48
                                                             : RaceFamilyId::goddess72);
    case RaceKind::finale: return static_cast<std::size_t>(RaceFamilyId::finale);
  }
  return 0;
}

bool placing_goal(const engines::GmRaceQuery& q) {
  return q.kind == RaceKind::goal && q.kind_argument > 1;
}

bool met(const RaceObservation& race) {
  const i64 needed = race.query.kind_argument > 3 ? 5 : race.query.kind_argument;
  return placing_goal(race.query) ? race.place <= needed : race.place == 1;
}

// Each family's offset is moved until the model wins as many of its races as she did, or, for a
// goal that asks for a placing, meets it as often: the rows of a band stand for one turn of it,
// and the look-ahead cares most about the wins and the goals met.
// A family of fewer races keeps the offset of the fit: a handful of careers that reached the later
// goals would set it by chance.
constexpr std::size_t kLeastRacesToCalibrate = 30;

void calibrate_family_offsets(GmRaceModel& model, const std::vector<RaceObservation>& races) {
  constexpr double kWidest = 6;
  constexpr int kHalvings = 50;
  for (std::size_t family = 0; family < model.families.size(); ++family) {
    double wins = 0;
    std::vector<const RaceObservation*> own;
    for (const RaceObservation& race : races) {
      if (family_index(race.query) != family) continue;
      own.push_back(&race);
      wins += met(race) ? 1 : 0;
    }
    if (own.size() < kLeastRacesToCalibrate || wins == 0 ||
        wins == static_cast<double>(own.size())) {
      continue;
    }
    const auto forecast = [&](double offset) {
      GmRaceModel probe = model;
      probe.families[family].offset = offset;
      double sum = 0;
      for (const RaceObservation* race : own) {
        const auto p = engines::gm_race_model_predict(probe, race->entrant, race->query);
        sum += placing_goal(race->query) ? p.success : p.place[0];
      }
      return sum;
    };
    double low = -kWidest, high = kWidest;
    for (int step = 0; step < kHalvings; ++step) {
      const double middle = (low + high) / 2;
      (forecast(middle) < wins ? low : high) = middle;
    }
    model.families[family].offset = (low + high) / 2;
  }
}

// An ordered logit over five classes: cut points from the first and positive steps.
std::array<double, 4> cut_points(const double* p) {
  std::array<double, 4> theta{p[0], 0, 0, 0};
  for (std::size_t k = 1; k < 4; ++k) theta[k] = theta[k - 1] + std::exp(p[k]);
  return theta;
}

template <std::size_t N>
engines::OrderedLogit<N> logit_of(const std::vector<double>& p) {
  engines::OrderedLogit<N> model;
  model.theta = cut_points(p.data());
  for (std::size_t i = 0; i < N; ++i) model.beta[i] = p[4 + i];
  return model;
}

template <std::size_t N>
std::vector<double> start_of() {
  std::vector<double> p(4 + N, 0.0);
  p[0] = -1.5;
  return p;
}

// Fits one ordered logit: `probs` gives the class probabilities of every case under a model.
template <std::size_t N, class Probs>
engines::OrderedLogit<N> ordered_fit(std::size_t cases, const Probs& probs, int threads) {
  const auto loss = [&](const std::vector<double>& p) {
    const engines::OrderedLogit<N> model = logit_of<N>(p);
    double total = 0;
    for (std::size_t k = 0; k < cases; ++k) total -= std::log(std::max(probs(model, k), kSmallest));
    total /= static_cast<double>(std::max<std::size_t>(cases, 1));
    for (const double v : p) total += kRidge * v * v;
    return total;
  };
  const auto objective = [&](const std::vector<double>& p, std::vector<double>& gradient) {
    central_gradient(loss, p, gradient, threads);
    return loss(p);
  };
  return logit_of<N>(lbfgs_minimise(objective, start_of<N>(), {.max_iterations = kIterations}).x);
}

DynArray numbers(const auto& values) {
  DynArray list;
  for (const double v : values) list.push_back(v);
  return list;
}

DynValue logit_value(const auto& model, std::string_view note) {
  return DynObject{
      {"note", std::string(note)}, {"theta", numbers(model.theta)}, {"beta", numbers(model.beta)}};
}

DynValue field_value(const GmRaceModel& model, const PlaceFit& fit,
                     const std::vector<std::size_t>& source) {
  DynArray n, names, rows;
  for (std::size_t row = 0; row < kOrdinaryRows; ++row) {
    n.push_back(static_cast<i64>(fit.counts[row]));
    names.push_back(
        fmt::format("{} {}", kClassNames[source[row] / 4], kBandNames[source[row] % 4]));
    rows.push_back(numbers(model.ordinary_rows[row]));
  }
  DynArray goddess_n, goddess_names, goddess_rows;
  for (std::size_t g = 0; g < kGoddessRows; ++g) {
    goddess_n.push_back(static_cast<i64>(fit.counts[kOrdinaryRows + g]));
    goddess_names.push_back(std::string(kGoddessBands[source[kOrdinaryRows + g] - kOrdinaryRows]));
    goddess_rows.push_back(numbers(model.goddess_rows[g]));
  }
  DynArray classes, bands, goddess_bands;
  for (const auto c : kClassNames) classes.push_back(std::string(c));
  for (const auto b : kBandNames) bands.push_back(std::string(b));
  for (const auto b : kGoddessBands) goddess_bands.push_back(std::string(b));
  return DynObject{{"ordinary", DynObject{{"classes", std::move(classes)},
                                          {"bands", std::move(bands)},
                                          {"n", std::move(n)},
                                          {"source", std::move(names)},
                                          {"rows", std::move(rows)}}},
                   {"goddess", DynObject{{"bands", std::move(goddess_bands)},
                                         {"n", std::move(goddess_n)},
                                         {"source", std::move(goddess_names)},
                                         {"rows", std::move(goddess_rows)}}}};
}

// The sections that the readers check for shape and no operation reads: the practice game's
// races have no spurt or stamina phases and no streak events of their own to fit them from.
void unread_sections(DynObject& document) {
  const DynObject spurt{{"a", 0.0}, {"b", 0.0}, {"r90_trainee", 0.0}, {"r90_all", 0.0}};
  document.set("full_spurt",
               DynObject{{"always_full_upto_m", 1800}, {"middle", spurt}, {"long", spurt}});
  DynArray rows;
  for (int d = 0; d < 7; ++d) rows.push_back(DynArray{0.0, 0.0, 0.0, 0.0});
  document.set("stamina_need",
               DynObject{{"any_upto_m", 1800},
                         {"distances", DynArray{2000, 2200, 2400, 2500, 3000, 3200, 3600}},
                         {"rows", std::move(rows)},
                         {"styles", DynArray{"front", "leader", "betweener", "chaser"}},
                         {"setting", "not observed in the practice game"}});
  const DynObject outcomes{
      {"mood_down_and_skin", 0}, {"mood_down", 0}, {"skin", 0}, {"nothing", 0}};
  document.set("streak", DynObject{{"third", DynArray{0, 0}},
                                   {"fourth_plus", DynArray{0, 0}},
                                   {"fourth_plus_event", DynObject{{"7003", 0}, {"7004", 0}}},
                                   {"e7003", outcomes},
                                   {"e7004", outcomes},
                                   {"goal", "not observed in the practice game"}});
  document.set("race_energy", DynObject{{"7005_choice2_1st", DynObject{{"-20,0", 0}, {"-5,0", 0}}},
                                        {"1011_1st", DynObject{{"-15,1", 0}, {"-15,0", 0}}},
                                        {"key", "energy,mood_up"}});
}

// Rivals a little apart, each field as strong as the trainee's score starts.
std::vector<double> start_point() {
  std::vector<double> x(kParameters, 0.0);
  x[kSlotStepAt] = -1;
  for (std::size_t i = 0; i < kStrengthFeatures; ++i) x[i] = -1;
  return x;
}

// No aptitude of hers below A counts against her in the race.
bool at_full_aptitude(const RaceObservation& race) {
  GmRaceModel deficits;
  for (const std::size_t feature : kAptitudeDeficits) deficits.w[feature] = 1;
  return engines::gm_race_outcome(deficits, race.entrant, race.query).score == 0;
}

LbfgsResult place_minimise(const PlaceFit& fit, const std::vector<RaceObservation>& races,
                           const std::vector<double>& start, int threads) {
  const auto loss = [&](const std::vector<double>& x) { return place_loss(x, fit, races); };
  const auto objective = [&](const std::vector<double>& x, std::vector<double>& gradient) {
    central_gradient(loss, x, gradient, threads);
    return loss(x);
  };
  return lbfgs_minimise(objective, start, {.max_iterations = kIterations});
}

struct PlacedModel {
  PlaceFit fit;
  LbfgsResult placed;
};

PlacedModel place_model_fit(const std::vector<RaceObservation>& races, int threads) {
  std::vector<RaceObservation> full;
  std::ranges::copy_if(races, std::back_inserter(full), at_full_aptitude);
  PlacedModel result{.fit = place_fit_of(races), .placed = {}};
  std::vector<double> start = start_point();
  int iterations = 0;
  if (full.size() >= kLeastRacesForStatWeights && full.size() < races.size()) {
    const PlaceFit at_full = place_fit_of(full);
    const LbfgsResult first = place_minimise(at_full, full, start, threads);
    const std::array<double, kRaceFeatures> w = weights_of(first.x, at_full);
    result.fit.held.emplace();
    std::copy_n(w.begin(), kStrengthFeatures, result.fit.held->begin());
    start = first.x;
    iterations = first.iterations;
  }
  result.placed = place_minimise(result.fit, races, start, threads);
  result.placed.iterations += iterations;
  return result;
}

}  // namespace

RaceFit race_model_fit(const std::vector<RaceObservation>& races,
                       const engines::SkillActTable& table, const DynObject& provenance,
                       int threads) {
  const PlacedModel placed_model = place_model_fit(races, threads);
  const PlaceFit& fit = placed_model.fit;
  const LbfgsResult& placed = placed_model.placed;

  RaceFit result;
  GmRaceModel& model = result.model;
  fill_model(placed.x, fit, model);
  const std::vector<std::size_t> source = row_sources();
  calibrate_family_offsets(model, races);
  result.mean_log_likelihood = 0;
  double forecast_wins = 0, wins = 0;
  for (const RaceObservation& race : races) {
    const auto p = engines::gm_race_model_predict(model, race.entrant, race.query);
    result.mean_log_likelihood += std::log(std::max(
        p.place[static_cast<std::size_t>(std::clamp<i64>(race.place, 1, 18) - 1)], kSmallest));
    forecast_wins += p.place[0];
    wins += race.place == 1 ? 1 : 0;
  }
  const double race_count = static_cast<double>(std::max<std::size_t>(races.size(), 1));
  result.win_share = wins / race_count;
  result.forecast_win_share = forecast_wins / race_count;
  result.iterations = placed.iterations;
  result.mean_log_likelihood /= static_cast<double>(std::max<std::size_t>(races.size(), 1));

  // The margin and activation classes, on the places the fitted model gives.
  std::vector<engines::RacePrediction> predictions;
  std::vector<engines::SkillActivationCounts> counts;
  std::array<double, 3> shares{};
  for (const RaceObservation& race : races) {
    predictions.push_back(engines::gm_race_model_predict(model, race.entrant, race.query));
    model.activation_present = true;
    counts.push_back(engines::skill_activation_counts(
        model, table, race.entrant, race.query.distance, race.query.dirt, race.skills));
    for (std::size_t i = 0; i < 3; ++i) shares[i] += counts.back()[i];
  }
  const double owned = shares[0] + shares[1] + shares[2];
  for (double& share : shares) share = owned > 0 ? share / owned : 0;
  model.fallback_shares = shares;
  model.margin_present = true;
  std::vector<std::size_t> winners, losers;
  for (std::size_t k = 0; k < races.size(); ++k)
    (races[k].place <= 1 ? winners : losers).push_back(k);
  model.margin_win = ordered_fit<5>(
      winners.size(),
      [&](const auto& m, std::size_t k) {
        GmRaceModel probe = model;
        probe.margin_win = m;
        const RaceObservation& race = races[winners[k]];
        return engines::margin_class_probs(probe, predictions[winners[k]], race.query,
                                           race.place)[race.margin_class];
      },
      threads);
  model.margin_lose = ordered_fit<5>(
      losers.size(),
      [&](const auto& m, std::size_t k) {
        GmRaceModel probe = model;
        probe.margin_lose = m;
        const RaceObservation& race = races[losers[k]];
        return engines::margin_class_probs(probe, predictions[losers[k]], race.query,
                                           race.place)[race.margin_class];
      },
      threads);
  model.activation = ordered_fit<12>(
      races.size(),
      [&](const auto& m, std::size_t k) {
        GmRaceModel probe = model;
        probe.activation = m;
        const RaceObservation& race = races[k];
        return engines::activation_band_probs(probe, race.entrant, race.query, counts[k],
                                              race.place, race.query.runners)[race.activation_band];
      },
      threads);

  DynObject document = provenance;
  document.set("races", static_cast<i64>(races.size()));
  document.set("mean_log_likelihood", result.mean_log_likelihood);
  document.set("win_share", result.win_share);
  document.set("forecast_win_share", result.forecast_win_share);
  document.set("iterations", result.iterations);
  document.set("version", 3);
  DynArray names;
  for (const auto name : kFeatureNames) names.push_back(std::string(name));
  document.set("features", std::move(names));
  document.set("w", numbers(model.w));
  const auto hybrid = [](const engines::RaceFamily& f) {
    return DynObject{{"a", f.a}, {"c", f.c}, {"log_s", std::log(f.s)}};
  };
  document.set("hybrid", DynObject{{"ordinary", hybrid(model.families[0])},
                                   {"goddess", hybrid(model.families[6])}});
  document.set("field", field_value(model, fit, source));
  document.set("clock_rerun_logit_offset", model.clock_rerun_logit_offset);
  unread_sections(document);
  DynObject families;
  constexpr std::array<std::string_view, 9> kFamilies{
      "opt", "goal0", "goal1", "goal3", "goal5", "finale", "goddess24", "goddess48", "goddess72"};
  for (std::size_t f = 0; f < kFamilies.size(); ++f) {
    families.set(std::string(kFamilies[f]), DynObject{{"offset", model.families[f].offset}});
  }
  document.set("families", std::move(families));
  document.set("apt_offset", DynObject{});
  document.set(
      "margin_class",
      DynObject{{"note", "ordered logit of the margin class, fitted on the practice game"},
                {"win", logit_value(model.margin_win, "winners: L, km, goddess, finale, goal")},
                {"lose", logit_value(model.margin_lose, "others: 3rd, 4th-5th, 6th+, L, km")}});
  DynValue band = logit_value(model.activation, "ordered logit of the activation band");
  band.set("fallback_shares", numbers(model.fallback_shares));
  document.set("activation_band", std::move(band));
  result.document = std::move(document);
  return result;
}

}  // namespace velmor::fit
