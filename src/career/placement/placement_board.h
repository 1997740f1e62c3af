// The placement planner's view of a career: the goals, the turns that are still open, and the fans
// that the races planned so far will bring.
#pragma once

#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "career/placement/placement_planner.h"

namespace velmor::career {

struct CareerGoal {
  i64 turn = 0;
  const DynValue* objective = nullptr;

  const DynValue& operator[](std::string_view key) const { return (*objective)[key]; }
};

// The turns after `after` up to and including `last`.
struct TurnWindow {
  i64 after = 0;
  i64 last = 0;

  bool holds(i64 turn) const { return turn > after && turn <= last; }
};

// Borrows all that it is built from.
class PlacementBoard {
 public:
  PlacementBoard(std::span<const DynValue> objectives, std::span<const CalendarRace> calendar,
                 const AptitudeGrades& aptitude_grades, const PlacementOptions& options);

  // In turn order, with one named race per turn.
  const std::vector<CareerGoal>& goals() const { return goals_; }
  // The turns since the goal before this one.
  TurnWindow window_of_goal(i64 turn) const;

  // The races in the window, of this grade or better, in which the trainee has already placed.
  i64 places_taken(TurnWindow window, i64 min_grade, i64 place_within) const;
  // Those that she will run anyway, as goal races or bookings.
  i64 races_ahead(TurnWindow window, i64 min_grade) const;

  // The fans at the end of a turn.
  i64 projected_fans(i64 turn) const;
  bool has_fans_for(const CalendarRace& race) const;
  // Whether the race could be added if the trainee had the fans to enter it.
  bool is_open(const CalendarRace& race, TurnWindow window, i64 min_grade) const;
  bool race_is_eligible(const CalendarRace& race, TurnWindow window, i64 min_grade) const {
    return is_open(race, window, min_grade) && has_fans_for(race);
  }
  i64 aptitude_for(const std::string& axis) const;

  // Closes the race's turn and counts its fans from then on.
  void add(const CalendarRace& race);

 private:
  struct FixedRace {
    i64 turn = 0;
    i64 grade_rank = 0;
    i64 result_rank = 0;
  };
  struct FanGain {
    i64 turn = 0;
    i64 fans = 0;
  };

  void take_in_goal(const CareerGoal& goal);
  void take_in_bookings();
  void take_in_history();
  i64 goal_race_fans(const CareerGoal& goal) const;
  const CalendarRace* find_race(i64 turn, i64 program_id) const;

  std::span<const CalendarRace> calendar_;
  const AptitudeGrades& aptitude_grades_;
  const PlacementOptions& options_;
  i64 min_aptitude_;

  std::vector<CareerGoal> goals_;
  std::set<i64> closed_turns_;
  DynArray goal_titles_;
  std::vector<FixedRace> races_run_;
  std::vector<FixedRace> races_ahead_;
  std::vector<FanGain> fan_gains_;
};

}  // namespace velmor::career
