#include "practice/scenarios/grand_masters_races.h"

#include <algorithm>
#include <numeric>

#include "practice/career/race_record.h"

namespace velmor::practice {
namespace {

// The gaps, in seconds, that part the margin classes.
constexpr std::array<double, 4> kMarginEdges{0.125, 5.0 / 12.0, 2.0 / 3.0, 1.0};
// Percent of the base fans: a winner's by margin class, that of places 2 to 5 (a close second
// gains most), and that of the activation band at any place.
constexpr std::array<int, 5> kWinnerPercent{0, 2, 4, 6, 9};
constexpr std::array<int, 5> kPlacedPercent{9, 6, 4, 2, 0};
constexpr std::array<int, 5> kActivationPercent{0, 2, 3, 5, 8};
constexpr int kRedWindowPercent = 135;

// What a win pays by grade: an optional race raises one stat by much, a goal race several by less.
struct GradeReward {
  int grade;
  RaceRewardCell optional;
  RaceRewardCell goal;
};
constexpr std::array<GradeReward, 7> kWinRewards{{{kG1, {1, 10, 45}, {5, 3, 45}},
                                                  {kG2, {1, 8, 40}, {5, 2, 40}},
                                                  {kG3, {1, 7, 35}, {4, 2, 35}},
                                                  {kOpen, {1, 6, 30}, {3, 2, 30}},
                                                  {kPreOpen, {1, 5, 25}, {3, 2, 25}},
                                                  {kMaiden, {1, 5, 20}, {3, 2, 25}},
                                                  {kDebut, {1, 4, 20}, {3, 2, 25}}}};
// The share of a win's amounts that places 1 to 5 and the rest earn, in percent.
constexpr std::array<int, 6> kPlaceShares{100, 70, 60, 50, 45, 30};

// Three races in a row cost something often, four or more nearly always.
constexpr double kThirdRaceChance = 0.6;
constexpr double kLaterRaceChance = 0.9842271293375394;
constexpr double kSevereChance = 21.0 / 52.0;
constexpr double kMildMoodChance = 0.36363636363636365;
constexpr double kSevereMoodChance = 0.30952380952380953;

}  // namespace

int margin_class(const Running& running) {
  const auto seconds_of_place = [&](int place) -> std::optional<double> {
    const auto gate = std::ranges::find(running.places, place);
    if (gate == running.places.end()) return std::nullopt;
    return recorded_seconds(running.times.at(static_cast<size_t>(gate - running.places.begin())));
  };
  const double own = recorded_seconds(running.times.at(static_cast<size_t>(running.gate - 1)));
  const int place = running.place();
  const double gap = place == 1 ? std::max(0.0, seconds_of_place(2).value_or(own) - own)
                                : own - seconds_of_place(1).value_or(own);
  return static_cast<int>(
      std::ranges::count_if(kMarginEdges, [&](double edge) { return gap > edge; }));
}

int activation_band(int activations) {
  return activations <= 0 ? 0 : std::min((activations - 1) / 3 + 1, 4);
}

int grand_masters_fans(int base, int place, int margin, int band, int fan_bonus) {
  const size_t a = static_cast<size_t>(std::clamp(margin, 0, 4));
  const size_t s = static_cast<size_t>(std::clamp(band, 0, 4));
  const i64 placed = place == 1 ? kWinnerPercent[a] : place <= 5 ? kPlacedPercent[a] : 0;
  const i64 product =
      (i64{base} + placed * base / 100 + kActivationPercent[s] * base / 100) * (100 + fan_bonus);
  const i64 rounding = product >= 1'000'000 ? 50 : product >= 100'000 ? 5 : 0;
  return static_cast<int>((product + rounding) / 100);
}

RaceRewardCell race_reward_cell(bool goal, int grade, int place) {
  const auto row = std::ranges::find(kWinRewards, grade, &GradeReward::grade);
  if (row == kWinRewards.end()) return {};
  const RaceRewardCell& win = goal ? row->goal : row->optional;
  const int share = kPlaceShares[static_cast<size_t>(std::clamp(place, 1, 6) - 1)];
  return {.stats_raised = win.stats_raised,
          .amount = std::max(1, win.amount * share / 100),
          .skill_points = win.skill_points * share / 100};
}

int race_bonus_applied(int value, int race_bonus, bool red_window) {
  if (value < 2) return value;
  const int raised = value * (100 + race_bonus) / 100;
  return red_window ? raised * kRedWindowPercent / 100 : raised;
}

RacePenalty race_penalty(int streak, Dice& dice) {
  RacePenalty penalty;
  if (streak < 3) return penalty;
  penalty.severe = streak >= 4 && dice.uniform() < kSevereChance;
  std::array<int, kStatCount> order{};
  std::iota(order.begin(), order.end(), 0);
  for (size_t k = 0; k < penalty.stats.size(); ++k) {
    std::swap(order[k], order[k + static_cast<size_t>(dice.below(kStatCount - k))]);
    penalty.stats[k] = order[k];
  }
  penalty.happens = dice.uniform() < (streak == 3 ? kThirdRaceChance : kLaterRaceChance);
  if (!penalty.happens) return {};
  penalty.mood_drop = dice.uniform() < (penalty.severe ? kSevereMoodChance : kMildMoodChance);
  return penalty;
}

}  // namespace velmor::practice
