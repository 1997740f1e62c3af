// The two calendars of a career besides what the game offers today: the objective races of the
// trainee's route, and the extra races that the preset books in "extra_race_list".
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
struct RouteRaceRecord;
struct RouteTables;
}  // namespace velmor::data

namespace velmor::career {

struct RouteObjective {
  i64 year = 0;
  i64 program_id = 0;
  i64 turn = 0;
};

struct ScheduledRace {
  i64 turn = 0;
  i64 program_id = 0;
  std::string name;
};

// The named races of the card's route, one per turn, in route order.
std::vector<RouteObjective> route_objectives(const data::RouteTables& tables,
                                             const DynValue& card_id, const DynValue& scenario_id);

// Those races on the turns on which the calendar holds them. Never fails: a route that cannot be
// read gives the races found until then.
std::vector<ScheduledRace> objective_races(const data::RouteTables& tables, const DynValue& card_id,
                                           const DynValue& scenario_id);

// The objectives that a running career names in route_race_id_array, in that order.
std::vector<data::RouteRaceRecord> route_races_listed(const data::RaceMap& race_map,
                                                      const DynValue& chara_info);

// The booked entries that name a race of the calendar, in the preset's order.
std::vector<ScheduledRace> booked_extra_races(const data::RaceMap& race_map,
                                              const DynValue& preset);

// The programs booked for a turn, or for any turn when it is 0. An entry that names a program or a
// race instance instead of a calendar race is booked on every turn.
std::vector<i64> extra_races_collect(const data::RaceMap& race_map, const DynValue& preset,
                                     i64 turn = 0);

// The programs booked for a turn that are really held on it.
std::vector<i64> booked_races_held_on(const data::RaceMap& race_map, const DynValue& preset,
                                      i64 turn);

// One sentence for each booked race whose turn is taken by an objective or an earlier booking.
std::vector<std::string> schedule_conflicts(const data::RouteTables& tables, const DynValue& preset,
                                            const DynValue& card_id, const DynValue& scenario_id);

}  // namespace velmor::career
