/*
 * Chooses calendar races greedily for the goals that count fans or places, and records why each
 * was chosen. The planner walks the goals in turn order and asks the board which races are open;
 * each choice goes back to the board, so later goals see its turn as taken and its fans as earned.
 * Forced G1 races come last and get only the turns left over. The search for reachable races
 * reruns the whole plan with looser aptitude limits and reads the warnings to tell whether a win
 * goal failed.
 */
#include "career/placement/placement_planner.h"

#include <algorithm>

#include "career/placement/placement_board.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/routes/calendar.h"
#include "data/tables/record_values.h"

namespace velmor::career {
namespace {

// June of the classic and senior years: the trainee should reach the summer camp rested.
constexpr i64 kTurnsBeforeCamp[] = {35, 36, 59, 60};

// Why a race is in the plan.
struct Purpose {
  // A view, so it must point at text that outlives the purpose. The uses here are string literals.
  std::string_view goal_kind;
  std::string note;
  std::optional<i64> place_within = {};  // Only for a race that itself counts toward the goal.
};

DynValue filler_race_entry(const CalendarRace& race, const Purpose& purpose) {
  DynObject entry{{"kind", "filler_race"},
                  {"selected_for", purpose.goal_kind},
                  {"selected_label", purpose.note},
                  {"program_id", race.program_id},
                  {"program_ids", race.program_ids},
                  {"race_id", race.race_id},
                  {"race_instance_id", race.race_instance_id},
                  {"turn", race.turn},
                  {"deadline", race.date},
                  {"month", race.month},
                  {"grade", race.grade},
                  {"grade_raw", race.grade_raw},
                  {"terrain", race.terrain},
                  {"distance", race.distance},
                  {"distance_m", race.distance_m},
                  {"fans_first", race.fans},
                  {"need_fan_count", race.need_fan_count},
                  {"race", DynObject{{"program_id", race.program_id},
                                     {"name", race.name},
                                     {"name_en", race.name},
                                     {"name_jp", race.name_jp},
                                     {"grade", race.grade}}}};
  // Left out for races run only for their fans, so a reader can tell them from races that need a
  // certain place.
  if (purpose.place_within) entry.set("place_within", *purpose.place_within);
  return entry;
}

// A grade that we don't know is taken for G1, which satisfies any goal.
i64 objective_min_grade(const CareerGoal& goal) {
  const std::optional<i64> code = try_int(goal["_raw"].get("condition_id"));
  // A readable code settles the rank alone, and min_grade is read only without one. Code 300 gives
  // the rank of G3 whatever the text says; an unknown code gives 0 and so falls to G1 below.
  const i64 rank =
      code ? grade_rank_of_code(*code) : grade_rank_of_text(py_str_stripped(goal["min_grade"]));
  return rank != 0 ? rank : kG1GradeRank;
}

class Planner {
 public:
  Planner(std::span<const DynValue> objectives, std::span<const CalendarRace> calendar,
          const AptitudeGrades& aptitude_grades, const PlacementOptions& options)
      : board_(objectives, calendar, aptitude_grades, options),
        calendar_(calendar),
        options_(options) {}

  PlacementPlan run() && {
    // Turn order matters: races added for an early goal take turns and bring fans that the later
    // goals then find on the board.
    for (const CareerGoal& goal : board_.goals()) {
      if (options_.done_turn > 0 && goal.turn <= options_.done_turn) continue;
      if (goal["kind"] == "win_races") plan_win_goal(goal);
      if (goal["kind"] == "fan_count") plan_fan_goal(goal);
    }
    // The empty check is needed because plan_forced_g1s reads the last race of the calendar.
    if (options_.force_g1 && !calendar_.empty()) plan_forced_g1s();
    std::ranges::stable_sort(plan_.entries, {},
                             [](const DynValue& entry) { return entry["turn"].as_int(); });
    // Moves the plan out and leaves the planner spent, which is why run can be called only on a
    // temporary or moved planner.
    return std::move(plan_);
  }

 private:
  void plan_fan_goal(const CareerGoal& goal) {
    const DynValue& fans =
        goal["fans"].truthy() ? goal["fans"] : goal["_raw"].get("condition_value_1");
    const i64 target = data::int_or_zero_lenient(fans);
    if (target <= 0) return;
    const Purpose purpose{
        .goal_kind = "fan_count",
        .note = fmt::format("Selected to meet Reach {} fans goal", with_thousands(target))};

    const i64 added = add_fan_races(goal.turn, target, purpose);
    // Falling short is a warning, but the races already added stay in the plan. A target met
    // without any added race leaves neither a warning nor a note.
    if (const i64 reached = board_.projected_fans(goal.turn); reached < target) {
      warn(purpose, fmt::format("projected {} < {} fans by turn {}; no more A+ non-summer races "
                                "available.",
                                with_thousands(reached), with_thousands(target), goal.turn));
    } else if (added > 0) {
      plan_.notes.push_back(
          fmt::format("Reach {} fans: {} race(s) selected.", with_thousands(target), added));
    }
  }

  void plan_win_goal(const CareerGoal& goal) {
    const DynValue& raw = goal["_raw"];
    const i64 count = data::int_or_zero_lenient(py_or(goal["count"], raw.get("condition_value_2")));
    // A place that is missing or 0 in both fields becomes 1, a win. One that is present but
    // unreadable makes the goal be skipped.
    const std::optional<i64> place =
        data::readable_int(py_or(py_or(goal["place_within"], raw.get("condition_value_1")), 1));
    if (count < 1 || !place) return;

    const i64 min_grade = objective_min_grade(goal);
    const TurnWindow window = board_.window_of_goal(goal.turn);
    const i64 taken = board_.places_taken(window, min_grade, *place);
    // A goal already met by past results gets no spare races either.
    if (taken >= count) return;
    const i64 assured = taken + board_.races_ahead(window, min_grade);
    // With count 3, one place taken, one race ahead and one spare, assured is 2 and wanted is 1 +
    // 1 = 2. The max keeps a surplus from eating the spares: count 2 with assured 3 still wants 1.
    const i64 wanted = options_.extra_win_races + std::max<i64>(count - assured, 0);

    const std::string grade = py_str_or(goal["min_grade"], "G1");
    const std::string demand =
        fmt::format("{} in {} {}", data::place_requirement_text(*place), count, grade);
    const Purpose purpose{.goal_kind = "win_races",
                          .note = fmt::format("Selected to meet '{}' goal",
                                              py_str_or(goal["text"], demand + " races")),
                          .place_within = place};
    const i64 added = add_win_races(window, min_grade, wanted, purpose);

    const std::string turns = fmt::format("turns {}-{}", window.after + 1, window.last);
    if (added < wanted) {
      // win_goal_shortfalls finds this warning by the words "races reachable", so the two texts
      // must change together. The wording of the fan goal's warning must not contain them.
      warn(purpose, fmt::format("only {}/{} {} races reachable in {} at A+ aptitude (need better "
                                "parents/aptitude).",
                                added + assured, count, grade, turns));
    } else if (assured > 0) {
      plan_.notes.push_back(
          fmt::format("{} ({}): {} from goal races + {} selected.", demand, turns, assured, added));
    } else {
      plan_.notes.push_back(fmt::format("{} ({}): {} selected.", demand, turns, added));
    }
  }

  void plan_forced_g1s() {
    const Purpose purpose{.goal_kind = "force_g1",
                          .note = "Selected to farm parent factors (Force G1s)",
                          .place_within = 1};
    // Taking the last element as the final turn relies on the calendar being sorted by turn, as
    // calendar_build leaves it.
    const TurnWindow whole_career{.last = calendar_.back().turn};
    i64 added = 0;
    for (const CalendarRace& race : calendar_) {
      if (contains(kTurnsBeforeCamp, race.turn)) continue;
      // Each addition closes its turn, so of several G1 races on one turn the first eligible in
      // calendar order is taken. Going forward in turns also lets the fans of one G1 open a later
      // one.
      if (!board_.race_is_eligible(race, whole_career, kG1GradeRank)) continue;
      add(race, purpose);
      ++added;
    }
    if (added > 0) {
      plan_.notes.push_back(
          fmt::format("Force G1s (parent farm): {} extra G1 race(s) selected.", added));
    }
  }

  // Adds the richest races until the target is reached by `last_turn` or none is left.
  i64 add_fan_races(i64 last_turn, i64 target, const Purpose& purpose) {
    i64 added = 0;
    // The best race is sought anew each round, since the last one closed a turn and may have
    // brought the fans to enter a bigger race. From 4,000 fans toward 10,000, races worth 5,000
    // and 3,000 give 9,000 and then 12,000, so two are added. The loop ends even if races bring no
    // fans, because each uses up a turn.
    for (; board_.projected_fans(last_turn) < target; ++added) {
      const CalendarRace* race = best_race(
          [&](const CalendarRace& candidate) {
            return board_.race_is_eligible(candidate, {.last = last_turn}, kPreOpGradeRank);
          },
          [](const CalendarRace& candidate) { return candidate.fans; });
      if (!race) break;
      add(*race, purpose);
    }
    return added;
  }

  i64 add_win_races(TurnWindow window, i64 min_grade, i64 wanted, const Purpose& purpose) {
    i64 added = 0;
    for (; added < wanted; ++added) {
      const CalendarRace* race = pick_win_race(window, min_grade);
      // Reached only when no open race has its fan bar met. The fan races added on the way do not
      // count in `added`, which holds only races that serve the goal itself.
      if (!race && options_.fan_fill_fallback) {
        race = pick_win_race_with_fillers(window, min_grade, purpose);
      }
      if (!race) break;
      add(*race, purpose);
    }
    return added;
  }

  const CalendarRace* pick_win_race(TurnWindow window, i64 min_grade) const {
    return best_race(
        [&](const CalendarRace& race) { return board_.race_is_eligible(race, window, min_grade); },
        [&](const CalendarRace& race) {
          // Pairs compare the first part first. With the option on, a distance graded 8 with 5,000
          // fans beats one graded 7 with 9,000; with it off both first parts are 0 and the 9,000
          // wins.
          return std::pair(
              options_.distance_aptitude_first ? board_.aptitude_for(race.dist_axis) : 0,
              race.fans);
        });
  }

  // Aims at the race with the lowest fan bar. The fan races stay even when they fall short of it.
  const CalendarRace* pick_win_race_with_fillers(TurnWindow window, i64 min_grade,
                                                 const Purpose& purpose) {
    const CalendarRace* target =
        best_race([&](const CalendarRace& race) { return board_.is_open(race, window, min_grade); },
                  [](const CalendarRace& race) { return -race.need_fan_count; });
    if (!target) return nullptr;
    // Stopping one turn before the target keeps its turn free and matches has_fans_for, which
    // counts fans up to that turn. The purpose is copied without place_within, as these races are
    // run for fans, but it keeps the goal kind, so win_race_picks returns them too.
    add_fan_races(target->turn - 1, target->need_fan_count,
                  {.goal_kind = purpose.goal_kind, .note = purpose.note});
    return board_.has_fans_for(*target) ? target : nullptr;
  }

  // The accepted race of the highest merit; among equals the earliest.
  template <typename Accept, typename Merit>
  const CalendarRace* best_race(Accept accept, Merit merit) const {
    const CalendarRace* best = nullptr;
    for (const CalendarRace& race : calendar_) {
      // The strict comparison keeps the first of equals, which is the earliest because the
      // calendar is in turn order. Testing merit first spares the accept check for races that
      // could not win anyway.
      if ((!best || merit(race) > merit(*best)) && accept(race)) best = &race;
    }
    return best;
  }

  void add(const CalendarRace& race, const Purpose& purpose) {
    // Every planned race goes through here, so the board and the entries cannot drift apart. An
    // entry without its turn closed would let a second race be planned on that turn.
    board_.add(race);
    plan_.entries.push_back(filler_race_entry(race, purpose));
  }

  void warn(const Purpose& purpose, const std::string& reason) {
    plan_.warnings.push_back(DynObject{{"goal", purpose.note}, {"reason", reason}});
  }

  PlacementBoard board_;
  std::span<const CalendarRace> calendar_;
  const PlacementOptions& options_;
  PlacementPlan plan_;
};

std::vector<std::string> win_goal_shortfalls(const PlacementPlan& plan) {
  std::vector<std::string> reasons;
  for (const DynValue& warning : plan.warnings) {
    const std::string& reason = warning["reason"].text();
    if (contains(reason, "races reachable")) reasons.push_back(reason);
  }
  return reasons;
}

}  // namespace

PlacementPlan plan_race_placement(std::span<const DynValue> objectives,
                                  std::span<const CalendarRace> calendar,
                                  const AptitudeGrades& aptitude_grades,
                                  const PlacementOptions& options) {
  return Planner(objectives, calendar, aptitude_grades, options).run();
}

std::vector<TurnRace> win_race_picks(std::span<const DynValue> entries) {
  std::vector<TurnRace> picks;
  for (const DynValue& entry : entries) {
    const std::optional<i64> turn = entry["turn"].as_int();
    const std::optional<i64> program_id = entry["program_id"].as_int();
    if (entry["selected_for"] == "win_races" && turn && program_id) {
      picks.push_back({.turn = *turn, .program_id = *program_id});
    }
  }
  return picks;
}

ReachableRaces races_reachable(std::span<const DynValue> objectives,
                               std::span<const CalendarRace> calendar,
                               const AptitudeGrades& aptitude_grades,
                               std::vector<TurnRace> booked_races, PlacementOptions options) {
  options.booked_races = std::move(booked_races);
  options.fan_fill_fallback = true;
  options.distance_aptitude_first = true;
  // Changes the shared options, so the aptitude letter set in the loop below still holds for the
  // last call.
  const auto plan = [&](i64 spare_races) {
    options.extra_win_races = spare_races;
    return plan_race_placement(objectives, calendar, aptitude_grades, options);
  };

  ReachableRaces reachable;
  for (const char* letter : {"A", "B", "C"}) {
    options.min_aptitude = letter;
    // Judged without spare races, because a missing spare would raise the same warning as a missed
    // goal. If "A" falls short and "B" does not, the loop stops at "B" with no shortfalls.
    reachable.shortfalls = win_goal_shortfalls(plan(0));
    if (reachable.shortfalls.empty()) break;
  }
  // Uses the letter at which the loop stopped, or "C" if none was enough. A spare that cannot be
  // found here is not reported in shortfalls.
  reachable.races = win_race_picks(plan(1).entries);
  // By turn and then program id, whatever order the plan selected them in.
  std::ranges::sort(reachable.races);
  return reachable;
}

}  // namespace velmor::career
