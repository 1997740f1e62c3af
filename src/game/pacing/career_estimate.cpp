#include "game/pacing/career_estimate.h"

#include <algorithm>

#include "game/pacing/pacing_settings.h"
#include "game/pacing/timing_profile.h"

namespace velmor::game {
namespace {

constexpr int kCareers = 40;
constexpr int kTurns = 78;
// The network and the server, which no setting shortens.
constexpr double kRoundTripSeconds = 0.35;

// The requests and pauses of a typical career.
constexpr struct {
  std::string_view key;
  int count;
} kTypicalCareer[] = {
    {"career_start", 1}, {"exec_command", 58},    {"check_event", 95},  {"race_entry", 20},
    {"race_start", 20},  {"race_end", 20},        {"race_out", 20},     {"gain_skills", 2},
    {"other", 30},       {kThinkingPauseKey, 10}, {"factor_select", 1}, {"finish_career", 1},
};

// The settings only stretch the draws, so the careers need simulating just once.
struct MeanCareer {
  double request_delays = 0;  // At scale 1.
  double round_trips = 0;
  double turn_share = 0;  // Where in its range the mean turn delay lies.
};

MeanCareer simulate() {
  MeanCareer mean;
  for (int career = 0; career < kCareers; ++career) {
    PyRandom random(career);
    for (const auto& [key, count] : kTypicalCareer) {
      for (int i = 0; i < count; ++i) {
        mean.request_delays += delay_draw(delay_row(key), 1, random) / kCareers;
      }
      if (key != kThinkingPauseKey) mean.round_trips += count * kRoundTripSeconds / kCareers;
    }
    for (int turn = 0; turn < kTurns; ++turn) {
      mean.turn_share += random.random() / (kTurns * kCareers);
    }
  }
  return mean;
}

}  // namespace

double pacer_engine(double scale, double turn_min, double turn_max, bool turn_delays_disabled) {
  static const MeanCareer mean = simulate();
  const double turn = turn_delays_disabled ? 0 : turn_min + (turn_max - turn_min) * mean.turn_share;
  const double requests = mean.request_delays * std::clamp(scale, 0.0, kLargestScale);
  return (mean.round_trips + requests + kTurns * turn) / 60;
}

}  // namespace velmor::game
