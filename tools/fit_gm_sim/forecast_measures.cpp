/*
 * Replays each watched turn many times through the simulator from one starting state and sets the
 * averages against what the next reply showed. Each career becomes a list of turn forecasts,
 * computed in parallel, and summarise then folds the lists into the final measures on one thread.
 * Because that fold runs in career order, its floating-point sums do not depend on the number of
 * threads.
 */
#include "fit_gm_sim/forecast_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/sim_step.h"
#include "fit_gm_sim/parallel_for.h"
#include "fit_gm_sim/race_observation.h"

namespace velmor::fit {
namespace {

using engines::SimActionKind;
using engines::SimSnapshot;
using engines::SimState;

// Motivation runs from 1 to 5, and level n is held at index n - 1 of the share arrays.
constexpr std::size_t kMoodLevels = 5;

// One turn's forecast beside what was observed. win_share stays empty when the action was no race
// or no forecast of it could be made, and such turns are left out of the win measure.
struct TurnForecast {
  double forecast_gain = 0;
  double observed_gain = 0;
  double displayed_gain = 0;
  bool training = false;
  double failure_share = 0;
  bool failed = false;
  std::optional<double> win_share;
  bool won = false;
  std::array<double, kMoodLevels> mood_shares{};
  i64 observed_mood = 0;
};

i64 stat_sum(const SimSnapshot& snapshot) {
  return std::accumulate(snapshot.stats.begin(), snapshot.stats.end(), i64{0});
}

// The gain the training menu promised, base and bonus together. Other actions give 0, so the
// baseline of the error ratio expects no stat gain from them.
i64 displayed_gain(const SimSnapshot& snapshot, const engines::SimAction& action) {
  if (action.kind != SimActionKind::training) return 0;
  const engines::SimTraining& training = snapshot.trainings.at(action.index);
  i64 gain = 0;
  for (std::size_t stat = 0; stat < engines::kStatCount; ++stat) {
    gain += training.gains[stat] + training.bonus_gains[stat];
  }
  return gain;
}

bool is_race(const engines::SimAction& action) {
  return action.kind == SimActionKind::race || action.kind == SimActionKind::slot_race;
}

// The race model's chance of a win, where the simulator does not run its races itself.
std::optional<double> modelled_win(const engines::SimWorld& world, const WatchedCareer& career,
                                   const WatchedTurn& turn, i64 at_turn) {
  if (!world.race_model) return std::nullopt;
  for (const WatchedRace& race : career.races) {
    // The watched race must match both the turn and the programme entered; goddess races are
    // passed over.
    if (race.goddess || race.turn != at_turn || race.program_id != turn.program_id) continue;
    const auto seen = race_observation(world, race);
    if (!seen) return std::nullopt;
    // The first entry of place is the chance of finishing first.
    return engines::gm_race_model_predict(*world.race_model, seen->entrant, seen->query).place[0];
  }
  return std::nullopt;
}

std::optional<TurnForecast> turn_forecast(const engines::SimWorld& world,
                                          const WatchedCareer& career, const WatchedTurn& turn,
                                          u32 streams) {
  // Without a following reply there is nothing to compare the forecast with.
  if (turn.after.is_null()) return std::nullopt;
  auto before = engines::sim_snapshot_from_reply(turn.before);
  auto after = engines::sim_snapshot_from_reply(turn.after);
  if (!before || !after) return std::nullopt;
  const i64 at_turn = before->turn;
  SimState start = watched_turn_state(world, turn, *before);
  // Ties the seed to the career and the turn: career seed 7000 at turn 12 gives 7000012. The
  // streams below share this seed and differ only in rng_stream, so a rerun draws the same
  // numbers.
  start.rng_seed = career.seed * 1000 + static_cast<u64>(at_turn);
  engines::SimStepInput choices = step_input_of(turn);

  TurnForecast forecast;
  forecast.observed_gain = static_cast<double>(stat_sum(*after) - stat_sum(*before));
  forecast.displayed_gain = static_cast<double>(displayed_gain(*before, turn.action));
  forecast.training = turn.action.kind == SimActionKind::training;
  forecast.failed = turn.result_state == 1;
  forecast.observed_mood = after->motivation;
  forecast.won = turn.place == 1;
  double gain = 0;
  double failures = 0;
  double wins = 0;
  double races = 0;
  for (u32 stream = 0; stream < streams; ++stream) {
    // Each stream steps its own clone, so that no stream starts from a state another has already
    // advanced.
    SimState state = engines::clone_sim_state(start);
    state.rng_stream = stream;
    engines::sim_step(world, state, turn.action, choices);
    gain += static_cast<double>(stat_sum(state.snapshot) - stat_sum(*before));
    // A stream counts once, however many failures its step recorded.
    failures += state.count(engines::ActionCount::training_failures) > 0 ? 1 : 0;
    // The clamp keeps the index below within the five slots. Each stream adds 1/streams to one
    // slot, so the shares sum to 1 up to rounding.
    const i64 mood = std::clamp<i64>(state.snapshot.motivation, 1, kMoodLevels);
    forecast.mood_shares[static_cast<std::size_t>(mood - 1)] += 1.0 / streams;
    // Only streams whose step left a race result count here, so the win share is taken over races
    // run and not over all streams.
    if (!state.last_race.empty) {
      races += 1;
      wins += state.last_race.first_place == 1 ? 1 : 0;
    }
  }
  // Needs at least one stream, since the means divide by their number.
  forecast.forecast_gain = gain / streams;
  forecast.failure_share = failures / streams;
  if (is_race(turn.action)) {
    // Simulated results come first; the race model is asked only if no stream ran a race. With 64
    // races run and 16 won the share is 0.25.
    forecast.win_share =
        races > 0 ? std::optional(wins / races) : modelled_win(world, career, turn, at_turn);
  }
  return forecast;
}

std::vector<TurnForecast> career_forecasts(const engines::SimWorld& world,
                                           const WatchedCareer& career, u32 streams) {
  std::vector<TurnForecast> forecasts;
  for (const WatchedTurn& turn : career.turns) {
    if (auto forecast = turn_forecast(world, career, turn, streams)) forecasts.push_back(*forecast);
  }
  return forecasts;
}

ForecastMeasures summarise(const std::vector<std::vector<TurnForecast>>& careers) {
  ForecastMeasures m;
  m.careers = careers.size();
  double bias = 0, squared = 0, displayed_squared = 0;
  double failure_forecast = 0, failure_observed = 0;
  double win_forecast = 0, win_observed = 0;
  std::array<double, kMoodLevels> mood_forecast{}, mood_observed{};
  for (const auto& forecasts : careers) {
    for (const TurnForecast& f : forecasts) {
      ++m.turns;
      const double error = f.forecast_gain - f.observed_gain;
      // The bias keeps its sign, so gains forecast too high and too low cancel out; the squared
      // error does not let them.
      bias += error;
      squared += error * error;
      const double displayed_error = f.displayed_gain - f.observed_gain;
      displayed_squared += displayed_error * displayed_error;
      if (f.training) {
        ++m.trainings;
        failure_forecast += f.failure_share;
        failure_observed += f.failed ? 1 : 0;
      }
      if (f.win_share) {
        ++m.races;
        win_forecast += *f.win_share;
        win_observed += f.won ? 1 : 0;
      }
      for (std::size_t level = 0; level < kMoodLevels; ++level) {
        mood_forecast[level] += f.mood_shares[level];
        mood_observed[level] += f.observed_mood == static_cast<i64>(level) + 1 ? 1 : 0;
      }
    }
  }
  // Compares totals, not single turns: 12.5 failures forecast and 10 observed over 100 trainings
  // give 0.025. With nothing to count the gap is NaN, not a perfect 0.
  const auto share_gap = [](double forecast, double observed, u64 n) {
    return n == 0 ? std::numeric_limits<double>::quiet_NaN()
                  : std::abs(forecast - observed) / static_cast<double>(n);
  };
  // At least 1, so that a run without turns gives a bias of 0 instead of dividing by zero.
  const double turns = static_cast<double>(std::max<u64>(m.turns, 1));
  m.stat_gain_bias = bias / turns;
  // Below 1 the simulator beats the displayed gains. For one turn with 27 forecast, 25 observed
  // and 20 displayed, it is 4 / 25 = 0.16. It is also 0 when the displayed gains had no error at
  // all.
  m.stat_gain_mse_ratio = displayed_squared > 0 ? squared / displayed_squared : 0;
  m.failure_calibration = share_gap(failure_forecast, failure_observed, m.trainings);
  m.race_win_calibration = share_gap(win_forecast, win_observed, m.races);
  m.mood_calibration = 0;
  for (std::size_t level = 0; level < kMoodLevels; ++level) {
    // The running maximum must stay the first argument: std::max then keeps it when the gap is
    // NaN, so a run without turns gives 0 here.
    m.mood_calibration = std::max(m.mood_calibration,
                                  share_gap(mood_forecast[level], mood_observed[level], m.turns));
  }
  return m;
}

}  // namespace

ForecastMeasures forecast_measures(const engines::SimWorld& world,
                                   const std::vector<WatchedCareer>& careers, u32 streams,
                                   int threads) {
  // Sized before the threads start, so that each job writes only to its own slot.
  std::vector<std::vector<TurnForecast>> forecasts(careers.size());
  parallel_for(careers.size(), threads,
               [&](std::size_t k) { forecasts[k] = career_forecasts(world, careers[k], streams); });
  return summarise(forecasts);
}

}  // namespace velmor::fit
