/*
 * Turns the goals, bookings and past races of a career into closed turns, races to count on and
 * expected fans, then answers whether a calendar race can still be added. The constructor does all
 * this reading in a fixed order: goals first, because a booking gives way to a goal's turn, then
 * bookings, then history. Afterwards only add changes the state, so each answer reflects the races
 * planned so far. The board holds references and pointers to its inputs, which must outlive it.
 */
#include "career/placement/placement_board.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"

namespace velmor::career {
namespace {

// Marks the race that a route runs only after a choice in the story.
constexpr i64 kAlternativeRace = 99;
constexpr i64 kJuly = 7;
constexpr i64 kAugust = 8;

bool is_named_race(const CareerGoal& goal) { return goal["kind"] == "race_placement"; }

bool is_alternative(const CareerGoal& goal) {
  return try_int(goal["_raw"]["determine_race_for_generate"]) == kAlternativeRace;
}

// Of several named races on one turn the career runs one: the first that is no alternative.
std::vector<CareerGoal> goals_in_turn_order(std::span<const DynValue> objectives) {
  std::vector<CareerGoal> goals;
  for (const DynValue& objective : objectives) {
    const CareerGoal goal{.turn = data::int_or_zero_lenient(py_dict_get(objective, "turn")),
                          .objective = &objective};
    // Goals whose turn reads as 0 are not merged, since they share no real turn. Of two named
    // races on turn 30 the first stays, unless it is the alternative and the second is not.
    const auto twin = std::ranges::find_if(goals, [&](const CareerGoal& other) {
      return other.turn == goal.turn && goal.turn > 0 && is_named_race(goal) &&
             is_named_race(other);
    });
    if (twin == goals.end()) {
      goals.push_back(goal);
    } else if (is_alternative(*twin) && !is_alternative(goal)) {
      *twin = goal;
    }
  }
  std::ranges::stable_sort(goals, {}, &CareerGoal::turn);
  return goals;
}

}  // namespace

PlacementBoard::PlacementBoard(std::span<const DynValue> objectives,
                               std::span<const CalendarRace> calendar,
                               const AptitudeGrades& aptitude_grades,
                               const PlacementOptions& options)
    : calendar_(calendar),
      aptitude_grades_(aptitude_grades),
      options_(options),
      min_aptitude_(aptitude_letter_rank(options.min_aptitude)),
      goals_(goals_in_turn_order(objectives)) {
  for (const CareerGoal& goal : goals_) take_in_goal(goal);
  take_in_bookings();
  take_in_history();
}

void PlacementBoard::take_in_goal(const CareerGoal& goal) {
  // The turn is closed even when the goal carries no race record or is already past.
  if (is_named_race(goal) || goal["kind"] == "finale_round") closed_turns_.insert(goal.turn);
  const DynValue& race = goal["race"];
  if (!is_named_race(goal) || !race.truthy()) return;

  const DynValue& title = py_or(race.get("name_en"), race.get("name"));
  py_require_hashable(title);
  goal_titles_.push_back(title);
  // The title of a past goal race is kept above so that the race is not picked again, but its fans
  // are taken to be in current_fans already.
  if (goal.turn <= options_.done_turn) return;
  fan_gains_.push_back({.turn = goal.turn, .fans = goal_race_fans(goal)});
  races_ahead_.push_back(
      {.turn = goal.turn, .grade_rank = grade_rank_of_text(py_str_or_empty(race["grade"]))});
}

void PlacementBoard::take_in_bookings() {
  // Copied before the loop so that only goals can block a booking. closed_turns_ grows below, and
  // testing it instead would drop a second booking on the same turn.
  const std::set<i64> goal_turns = closed_turns_;
  for (const auto& [turn, program_id] : options_.booked_races) {
    const CalendarRace* race = find_race(turn, program_id);
    if (!race || goal_turns.contains(turn) || turn <= options_.done_turn) continue;
    races_ahead_.push_back({.turn = turn, .grade_rank = race->grade_rank});
    closed_turns_.insert(turn);
  }
}

void PlacementBoard::take_in_history() {
  for (const PastRace& past : options_.race_history) {
    // Closed even if the calendar lacks the race. Without a calendar entry there is no grade to
    // compare, so such a race counts toward no goal.
    closed_turns_.insert(past.turn);
    if (const CalendarRace* race = find_race(past.turn, past.program_id)) {
      races_run_.push_back(
          {.turn = past.turn, .grade_rank = race->grade_rank, .result_rank = past.result_rank});
    }
  }
}

i64 PlacementBoard::goal_race_fans(const CareerGoal& goal) const {
  // The goal's own figure wins, even a 0. Otherwise the first calendar race with the program id
  // decides, on whatever turn it stands.
  if (!goal["fans_first"].is_null()) return quiet_int(goal["fans_first"]);
  const std::optional<i64> program_id = try_int(goal["race"]["program_id"]);
  const auto race = std::ranges::find_if(calendar_, [&](const CalendarRace& candidate) {
    return contains(candidate.program_ids, program_id);
  });
  return race == calendar_.end() ? 0 : race->fans;
}

const CalendarRace* PlacementBoard::find_race(i64 turn, i64 program_id) const {
  for (const CalendarRace& race : calendar_) {
    if (race.turn == turn && contains(race.program_ids, program_id)) return &race;
  }
  return nullptr;
}

TurnWindow PlacementBoard::window_of_goal(i64 turn) const {
  TurnWindow window{.last = turn};
  for (const CareerGoal& goal : goals_) {
    // Goals of every kind bound the window. With goals on turns 12, 30 and 30, the window of turn
    // 30 holds 13 to 30: a goal on the same turn does not shorten it.
    if (goal.turn < turn) window.after = std::max(window.after, goal.turn);
  }
  return window;
}

i64 PlacementBoard::places_taken(TurnWindow window, i64 min_grade, i64 place_within) const {
  return std::ranges::count_if(races_run_, [&](const FixedRace& race) {
    return window.holds(race.turn) && race.grade_rank >= min_grade &&
           race.result_rank <= place_within;
  });
}

i64 PlacementBoard::races_ahead(TurnWindow window, i64 min_grade) const {
  return std::ranges::count_if(races_ahead_, [&](const FixedRace& race) {
    return window.holds(race.turn) && race.grade_rank >= min_grade;
  });
}

i64 PlacementBoard::projected_fans(i64 turn) const {
  i64 fans = options_.current_fans;
  for (const FanGain& gain : fan_gains_) {
    if (gain.turn <= turn) fans = saturating_add(fans, gain.fans);
  }
  return fans;
}

bool PlacementBoard::has_fans_for(const CalendarRace& race) const {
  // A race on turn 30 counts gains up to turn 29 only, as it cannot be entered with the fans that
  // it brings itself.
  return race.need_fan_count <= projected_fans(race.turn - 1);
}

bool PlacementBoard::is_open(const CalendarRace& race, TurnWindow window, i64 min_grade) const {
  if (!window.holds(race.turn) || race.turn <= options_.done_turn) return false;
  if (closed_turns_.contains(race.turn) || race.grade_rank < min_grade) return false;
  // Summer is for the camp, and a goal race is not run in another year as well.
  if (is_one_of(quiet_int(race.month), kJuly, kAugust)) return false;
  if (contains(goal_titles_, race.name)) return false;
  // An axis missing from the grades counts 0 and min_aptitude_ is at least 1, so a race whose
  // distance or ground was not recognised stays closed.
  return aptitude_for(race.dist_axis) >= min_aptitude_ &&
         aptitude_for(race.surf_axis) >= min_aptitude_;
}

i64 PlacementBoard::aptitude_for(const std::string& axis) const {
  return value_or(aptitude_grades_, axis);
}

void PlacementBoard::add(const CalendarRace& race) {
  closed_turns_.insert(race.turn);
  fan_gains_.push_back({.turn = race.turn, .fans = race.fans});
}

}  // namespace velmor::career
