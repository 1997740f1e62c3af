// How long a career takes under given pacing.
#pragma once

namespace velmor::game {

// The mean, in minutes, of 40 simulated careers. The same arguments give the same result, and it
// grows with the scale and with the turn delays.
double pacer_engine(double scale, double turn_min, double turn_max, bool turn_delays_disabled);

}  // namespace velmor::game
