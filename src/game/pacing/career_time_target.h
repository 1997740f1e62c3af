// The pacing under which an average career takes as long as the user wants.
#pragma once

#include "game/pacing/pacing_settings.h"

namespace velmor::game {

struct CareerTimeFit {
  double scale = 0;
  double turn_factor = 1;
};

// The request delays are scaled first; only when the largest scale falls short are the turn delays
// stretched. A target out of reach gives the nearest pacing there is.
CareerTimeFit career_time_fit(double target_minutes, const TurnDelay& turn_delay);

// The mean length of a career, in minutes.
double career_minutes_at(CareerTimeFit pacing, const TurnDelay& turn_delay);

}  // namespace velmor::game
