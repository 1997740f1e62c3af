// Plans the extra races that a career needs for its counting goals: enough fans by a turn, and
// enough places in races of a grade. The named goal races stay as they are; the plan fills around
// them.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "career/placement/race_calendar.h"
#include "career/placement/race_records.h"

namespace velmor::career {

// "turf", "dirt", "sprint", "mile", "medium", "long" -> 1 (G) to 8 (S). A missing axis counts 0.
using AptitudeGrades = std::map<std::string, i64>;

struct PastRace {
  i64 turn = 0;
  i64 program_id = 0;
  i64 result_rank = 0;
};

struct PlacementOptions {
  std::string min_aptitude = "A";  // Of both the ground and the distance of a race.
  std::vector<TurnRace> booked_races = {};
  std::vector<PastRace> race_history = {};
  i64 extra_win_races = 0;  // Spare races for each open win goal.
  i64 done_turn = 0;        // The last turn already played.
  i64 current_fans = 0;
  bool force_g1 = false;                 // Add every G1 that is open once the goals are served.
  bool fan_fill_fallback = false;        // Add fan races to reach the fan bar of a win goal's race.
  bool distance_aptitude_first = false;  // A win goal prefers the best distance to the most fans.
};

struct PlacementPlan {
  DynArray entries;  // One "filler_race" object per race, in turn order.
  std::vector<std::string> notes;
  DynArray warnings;  // {"goal", "reason"} for each goal that is not met.
};

// `objectives` are records of the career objectives table; one that cannot be read throws.
PlacementPlan plan_race_placement(std::span<const DynValue> objectives,
                                  std::span<const CalendarRace> calendar,
                                  const AptitudeGrades& aptitude_grades,
                                  const PlacementOptions& options = {});

// The races of a plan that were selected for win goals.
std::vector<TurnRace> win_race_picks(std::span<const DynValue> entries);

struct ReachableRaces {
  std::vector<TurnRace> races;
  std::vector<std::string> shortfalls;  // Why some win goal stays out of reach even at "C".
};

// The races for the win goals, with one to spare for each, at the strictest aptitude of "A", "B"
// and "C" that reaches them all.
ReachableRaces races_reachable(std::span<const DynValue> objectives,
                               std::span<const CalendarRace> calendar,
                               const AptitudeGrades& aptitude_grades,
                               std::vector<TurnRace> booked_races, PlacementOptions options = {});

}  // namespace velmor::career
