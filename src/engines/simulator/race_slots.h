// The races on offer on an ordinary turn of the race rules: four slots for the best open races by
// expected value, and a fifth for the best of the rest by grade and aptitude.
#pragma once

#include <array>
#include <vector>

#include "engines/sim_data/race_tables.h"
#include "engines/simulator/sim_state.h"

namespace velmor::engines {

std::vector<const ProgramRow*> programs_at_turn(const RaceTables& tables, i64 turn);
bool chara_may_run(const RaceTables& tables, i64 chara_id, i64 turn, i64 program_group);
// The programmes open to the trainee at a turn, in table order.
std::vector<i64> open_races_at(const RaceTables& tables, const SimState& state, i64 turn);
double race_win_chance(const RaceTables& tables, i64 stat_sum, i64 turn, i64 distance_aptitude,
                       i64 ground_aptitude, i64 style_aptitude, i64 grade, i64 motivation);
// The open races scored and sorted, best first.
std::vector<RaceSlot> race_candidates(const RaceTables& tables, const SimState& state);
std::array<RaceSlot, 5> race_slots_compute(const RaceTables& tables, const SimState& state);

}  // namespace velmor::engines
