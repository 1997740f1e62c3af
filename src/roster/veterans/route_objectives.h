// A trainee's career route: the race set that its character runs in a scenario, and that set's
// objective races in career order, read from the game data's route tables.
#pragma once

#include <optional>
#include <vector>

#include "data/tables/race_tables.h"

namespace velmor::roster {

// The route's race set; nothing for a trainee without a route in the scenario.
std::optional<i64> career_route_race_set(const data::RouteRows& routes, i64 card_id,
                                         i64 scenario_id);

// The rows that demand a named race (or a finale round), by turn and then sort id.
std::vector<const data::RouteRaceRow*> route_objective_races(const data::RouteRows& routes,
                                                             i64 card_id, i64 scenario_id);

}  // namespace velmor::roster
