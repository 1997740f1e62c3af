// A race the trainee ran, as the simulator's race model reads it: the trainee from the reply she
// was entered from, the race from the race tables and the route, and what the replay said.
#pragma once

#include <optional>
#include <vector>

#include "engines/gm_race/race_model.h"
#include "engines/simulator/sim_tables.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

struct RaceObservation {
  engines::RaceEntrant entrant{};
  engines::GmRaceQuery query;
  std::vector<i64> skills;  // learned, by the skill book
  i64 place = 0;
  u8 margin_class = 0;
  u8 activation_band = 0;
};

// None for a race the race tables do not know.
std::optional<RaceObservation> race_observation(const engines::SimWorld& world,
                                                const WatchedRace& race);

// The classes of a displayed gap in seconds and of a count of skill activations.
u8 margin_class_of(double seconds);
u8 activation_band_of(i64 activations);

}  // namespace velmor::fit
