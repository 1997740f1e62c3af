// How well the simulator forecasts the practice game one turn ahead: from the reply of a home
// turn, the action taken and the race entered, many streams of one step, against the reply of the
// next home turn.
#pragma once

#include <vector>

#include "engines/simulator/sim_tables.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

struct ForecastMeasures {
  u64 careers = 0;
  u64 turns = 0;
  u64 trainings = 0;
  u64 races = 0;
  // The forecast mean five-stat gain less the observed one, on average over the turns.
  double stat_gain_bias = 0;
  // The forecast's mean squared error over that of the displayed gains alone.
  double stat_gain_mse_ratio = 0;
  // The gap between the forecast and the observed share of failed trainings.
  double failure_calibration = 0;
  // The same for races won; NaN without a race the simulator could forecast.
  double race_win_calibration = 0;
  // The largest gap between forecast and observed shares of one motivation level next turn.
  double mood_calibration = 0;
};

ForecastMeasures forecast_measures(const engines::SimWorld& world,
                                   const std::vector<WatchedCareer>& careers, u32 streams,
                                   int threads);

}  // namespace velmor::fit
