// Which programme a race target of the route stands for at its turn: the race tables may hold
// several programmes that turn, of which the trainee may run some, and a random group's programme
// only when the career drew it.
#pragma once

#include <optional>
#include <vector>

#include "engines/sim_data/race_tables.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

// None for a target that is no race, one before turn 12, or one whose race is not held for the
// character that turn.
std::optional<i64> turn_program_scheduled(const RaceTables& tables, const RouteTarget& target,
                                          i64 chara, const std::vector<ScheduledPair>& drawn);

}  // namespace velmor::engines
