// The race to enter on a turn on which the game allows nothing but a race. An objective race that
// is not on offer is never swapped for another race, since that would fail the objective.
#pragma once

#include <vector>

#include "career/races/race_advisor_state.h"

namespace velmor::career {

// The race that the game requires; 0 on an ordinary turn, and when it cannot be entered.
i64 mandatory_race_for_turn(RaceAdvisorState& state, const DynValue& data);

// The objective programs of a turn, the game's default one first.
std::vector<i64> route_races_of_turn(const data::RaceMap& race_map, const DynValue& chara_info,
                                     i64 turn);

// The offered program that is the objective race, under its own id or another; 0 when none is.
i64 route_race_resolve(const RaceAdvisorState& state, i64 objective,
                       const std::vector<i64>& offered, i64 turn);

// Whether one of the objective programs is this program, and whether one is among the offered.
bool route_resolves_to(const RaceAdvisorState& state, const std::vector<i64>& route, i64 program_id,
                       i64 turn);
bool route_resolves_any(const RaceAdvisorState& state, const std::vector<i64>& route,
                        const std::vector<i64>& offered, i64 turn);

}  // namespace velmor::career
