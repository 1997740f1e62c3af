// The race outcome fit on races whose places follow a hidden strength, as the practice game's do:
// the trainee's stats against a field that grows turn by turn, and trainees who grow with it.
// Fitted on them, the model must credit strength, not the turn: every strength weight positive,
// and at one goal a stronger trainee placing better than a weaker one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fit_gm_sim/race_fit.h"

namespace velmor::fit {
namespace {

using engines::GmRaceQuery;
using engines::RaceEntrant;
using engines::RaceKind;

constexpr i64 kRunners = 12;

class Dice {
 public:
  explicit Dice(u64 seed) : state_(seed) {}
  double uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  u64 state_;
};

RaceEntrant trainee(const std::array<i64, 5>& stats) {
  RaceEntrant e{7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  std::copy(stats.begin(), stats.end(), e.begin() + 10);
  e[15] = 2;   // leader
  e[16] = 3;   // normal mood
  e[17] = 50;  // energy
  return e;
}

GmRaceQuery race_at(i64 turn, RaceKind kind, u8 argument) {
  return {.race_id = 1,
          .grade = 100,
          .distance = 2000,
          .turn = turn,
          .runners = kRunners,
          .kind = kind,
          .kind_argument = argument};
}

// Races from turn 12 to 60: a field whose best runner grows by a quarter each dozen turns, and
// trainees who grow as fast on average and lie a fifth apart from one another.
std::vector<RaceObservation> hidden_strength_races() {
  Dice dice(20261229);
  std::vector<RaceObservation> races;
  for (int k = 0; k < 900; ++k) {
    const i64 turn = 12 + static_cast<i64>(dice.uniform() * 49);
    const double grown = std::pow(1.25, static_cast<double>(turn - 12) / 12.0);
    const double form = 0.8 + 0.4 * dice.uniform();
    std::array<i64, 5> stats{};
    double strength = 0;
    for (std::size_t s = 0; s < stats.size(); ++s) {
      stats[s] = static_cast<i64>(250 * grown * form * (0.85 + 0.3 * dice.uniform()));
      strength += static_cast<double>(stats[s]) * (s == 0 ? 0.35 : s == 3 ? 0.1 : 0.2);
    }
    const double effort = strength * (0.9 + 0.2 * dice.uniform());
    i64 place = 1;
    for (i64 rival = 1; rival < kRunners; ++rival) {
      place += 250 * 0.95 * grown * (0.7 + 0.35 * dice.uniform()) > effort ? 1 : 0;
    }
    const bool goal = turn % 11 == 0;
    races.push_back(
        {.entrant = trainee(stats),
         .query = race_at(turn, goal ? RaceKind::goal : RaceKind::optional, goal ? 5 : 0),
         .place = place});
  }
  return races;
}

double expected_place(const engines::RacePrediction& p) {
  double sum = 0;
  for (std::size_t k = 0; k < p.place.size(); ++k) sum += static_cast<double>(k + 1) * p.place[k];
  return sum;
}

TEST(RaceModelFit, CreditsStrengthWhereFieldsGrowWithTheTurn) {
  const RaceFit fit = race_model_fit(hidden_strength_races(), {}, DynObject{}, 3);
  // Speed, power, guts and wit; these trainees never run short of stamina, so the time they lose
  // tells nothing.
  for (const std::size_t feature : {0, 2, 3, 4}) {
    EXPECT_GT(fit.model.w[feature], 0) << "strength feature " << feature;
  }
  const GmRaceQuery goal = race_at(34, RaceKind::goal, 5);
  const auto strong =
      engines::gm_race_model_predict(fit.model, trainee({520, 460, 460, 460, 460}), goal);
  const auto weak =
      engines::gm_race_model_predict(fit.model, trainee({300, 270, 270, 270, 270}), goal);
  EXPECT_LT(expected_place(strong) + 2, expected_place(weak));
  EXPECT_GT(strong.success, 0.8);
  EXPECT_LT(weak.success, 0.5);
}

// Races where her aptitudes cost her in the whole of her strength, as the practice game's do: a
// trainee who is A at the middle distance and E at sprints runs both.
std::vector<RaceObservation> races_off_her_best_distance() {
  constexpr std::array<double, 5> kHiddenShares{0.35, 0.2, 0.2, 0.1, 0.15};
  Dice dice(20261230);
  std::vector<RaceObservation> races;
  for (int k = 0; k < 1200; ++k) {
    const i64 turn = 12 + static_cast<i64>(dice.uniform() * 37);
    const double grown = std::pow(1.25, static_cast<double>(turn - 12) / 12.0);
    const bool sprint = dice.uniform() < 0.4;
    const double form = 0.7 + 0.6 * dice.uniform();
    std::array<i64, 5> stats{};
    double strength = 0;
    for (std::size_t s = 0; s < stats.size(); ++s) {
      stats[s] = static_cast<i64>(250 * grown * form * (0.85 + 0.3 * dice.uniform()));
      strength += static_cast<double>(stats[s]) * kHiddenShares[s];
    }
    strength *= sprint ? 0.66 : 1.0;
    const double effort = strength * (0.9 + 0.2 * dice.uniform());
    i64 place = 1;
    for (i64 rival = 1; rival < kRunners; ++rival) {
      place += 250 * grown * (0.7 + 0.4 * dice.uniform()) > effort ? 1 : 0;
    }
    RaceEntrant entrant = trainee(stats);
    entrant[0] = 3;  // E at sprints
    GmRaceQuery query = race_at(turn, RaceKind::optional, 0);
    query.distance = sprint ? 1200 : 2000;
    races.push_back({.entrant = entrant, .query = query, .place = place});
  }
  return races;
}

TEST(RaceModelFit, WeighsTheStatsAsTheyCountAtHerBestDistance) {
  const RaceFit fit = race_model_fit(races_off_her_best_distance(), {}, DynObject{}, 3);
  const GmRaceQuery middle = race_at(34, RaceKind::optional, 0);
  const auto score = [&](const std::array<i64, 5>& stats) {
    RaceEntrant entrant = trainee(stats);
    entrant[0] = 3;
    return engines::gm_race_outcome(fit.model, entrant, middle).score;
  };
  const double base = score({400, 400, 400, 400, 400});
  const double speed = score({700, 400, 400, 400, 400}) - base;
  const double wit = score({400, 400, 400, 400, 700}) - base;
  // Speed counts more than twice as much as wit here. Her stats grow together, so the fit tells
  // them apart only roughly; but the sprints, where the aptitude multiplier rides on speed alone,
  // must not level the two (a fit on all races alike weighs them about the same).
  EXPECT_GT(speed, 1.25 * wit) << "speed " << speed << ", wit " << wit;
}

}  // namespace
}  // namespace velmor::fit
