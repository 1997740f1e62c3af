/*
 * Turns a trainee's route and the race ids that the user booked into races with a turn, and finds
 * where the two collide. Objectives come from the route tables and take their turn from the
 * calendar. Booked ids are looked up in the calendar, and when programs are collected for a turn
 * also as program or instance ids. schedule_conflicts joins both lists with the objectives first,
 * and its verdicts depend on that order.
 */
#include "career/races/race_schedule.h"

#include <algorithm>

#include "career/races/race_lookups.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/calendar.h"
#include "data/routes/career_route.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("schedule");

// The entries of a list of ids that are integers; the user may have typed anything.
std::vector<i64> readable_ids(const DynValue& list) {
  std::vector<i64> ids;
  for (const DynValue& entry : py_items(list)) {
    if (const std::optional<i64> id = try_int(entry)) ids.push_back(*id);
  }
  return ids;
}

ScheduledRace calendar_race(const data::RaceMap& race_map, const DynValue& row) {
  const i64 turn = py_int_or_zero(row.get("turn"));
  const i64 program_id = py_int_or_zero(row.get("program_id"));
  const DynValue& name = py_or(row["name"], row["race_name"]);
  return {.turn = turn,
          .program_id = program_id,
          .name = name.truthy() ? py_str(name) : race_label(race_map, program_id)};
}

// The calendar may list a program in more than one career year, so the year of the objective has
// to match as well. The first matching row supplies the turn, which may differ from the
// objective's own turn within that year.
std::optional<ScheduledRace> objective_in_calendar(const data::RaceMap& race_map,
                                                   const RouteObjective& objective) {
  for (const auto& [id, row] : race_map.meta) {
    if (py_int_or_zero(row.get("program_id")) != objective.program_id) continue;
    const i64 turn = py_int_or_zero(row.get("turn"));
    if (turn != 0 && data::career_year_of(turn) == objective.year) {
      return calendar_race(race_map, row);
    }
  }
  return std::nullopt;
}

// A program that the calendar does not list, such as a maiden race, is held by its own date.
bool is_held_on(const data::RaceMap& race_map, i64 program_id, i64 turn) {
  bool listed = false;
  for (const auto& [id, row] : race_map.meta) {
    if (quiet_int(row["program_id"]) != program_id) continue;
    const i64 held = quiet_int(row["turn"]);
    if (held == turn) return true;
    // Rows without a turn do not count as listed. A program that has dated rows but none on this
    // turn is refused, even if its own month and half agree.
    listed = listed || held != 0;
  }
  const DynValue& program = data::program_row_get(race_map, program_id);
  return !listed && quiet_int(program["month"]) == data::month_of_turn(turn) &&
         quiet_int(program["half"]) == data::half_of_turn(turn);
}

}  // namespace

std::vector<RouteObjective> route_objectives(const data::RouteTables& tables,
                                             const DynValue& card_id, const DynValue& scenario_id) {
  std::vector<RouteObjective> objectives;
  for (const DynValue& row : data::one_objective_per_turn(
           data::route_race_rows(tables, py_int_or_zero(card_id), py_int_or_zero(scenario_id)))) {
    if (const std::optional<i64> turn = data::route_row_objective(row)) {
      objectives.push_back({.year = data::career_year_of(*turn),
                            .program_id = py_int_or_zero(row["condition_id"]),
                            .turn = *turn});
    }
  }
  return objectives;
}

std::vector<ScheduledRace> objective_races(const data::RouteTables& tables, const DynValue& card_id,
                                           const DynValue& scenario_id) {
  std::vector<ScheduledRace> races;
  try {
    for (const RouteObjective& objective : route_objectives(tables, card_id, scenario_id)) {
      std::optional<ScheduledRace> race = objective_in_calendar(tables.race_map, objective);
      if (!race) continue;
      // Two objectives can meet on one calendar turn; the later one takes over the entry, which
      // keeps one race per turn.
      const auto same_turn = std::ranges::find(races, race->turn, &ScheduledRace::turn);
      if (same_turn == races.end()) {
        races.push_back(std::move(*race));
      } else {
        *same_turn = std::move(*race);
      }
    }
  } catch (const Error& error) {
    // Races found before the error are still returned, so callers see a shorter list and not a
    // failure.
    kLog.debug("objective turns unavailable for the schedule check: {}", error.what());
  }
  return races;
}

std::vector<data::RouteRaceRecord> route_races_listed(const data::RaceMap& race_map,
                                                      const DynValue& chara_info) {
  std::vector<data::RouteRaceRecord> records;
  for (const i64 id : readable_ids(chara_info.get("route_race_id_array"))) {
    if (const auto* record = find_in(race_map.route_race_by_id, id)) records.push_back(*record);
  }
  return records;
}

// Takes calendar ids only, unlike extra_races_collect, since the turn is read from the calendar
// row. Two bookings for one turn both stay, which schedule_conflicts needs in order to report the
// second.
std::vector<ScheduledRace> booked_extra_races(const data::RaceMap& race_map,
                                              const DynValue& preset) {
  std::vector<ScheduledRace> races;
  for (const i64 id : readable_ids(preset.get("extra_race_list"))) {
    const DynValue* row = race_map.meta.find(id);
    if (!row) continue;
    ScheduledRace race = calendar_race(race_map, *row);
    if (race.turn != 0 && race.program_id != 0) races.push_back(std::move(race));
  }
  return races;
}

// An id is tried as a calendar row, then as a program, then as a race instance, and the first
// table that knows it decides. Only calendar rows are held against the turn: with turn 30 a row
// for turn 42 is dropped and not tried as a program, while turn 0 lets it through.
std::vector<i64> extra_races_collect(const data::RaceMap& race_map, const DynValue& preset,
                                     i64 turn) {
  std::vector<i64> programs;
  for (const i64 id : readable_ids(preset.get("extra_race_list"))) {
    if (const DynValue* row = race_map.meta.find(id)) {
      const i64 held = py_int_or_zero(row->get("turn"));
      if (held != 0 && turn != 0 && held != turn) continue;
      if (const i64 program = py_int_or_zero(row->get("program_id")))
        push_unique(programs, program);
    } else if (race_map.program.contains(id)) {
      push_unique(programs, id);
    } else if (const auto* instance = find_in(race_map.instance, id)) {
      for (const i64 program : *instance) push_unique(programs, program);
    }
  }
  return programs;
}

std::vector<i64> booked_races_held_on(const data::RaceMap& race_map, const DynValue& preset,
                                      i64 turn) {
  std::vector<i64> programs = extra_races_collect(race_map, preset, turn);
  // The collected list still holds programs named by program or instance id, which were not
  // compared with the turn.
  std::erase_if(programs, [&](i64 program) { return !is_held_on(race_map, program, turn); });
  return programs;
}

std::vector<std::string> schedule_conflicts(const data::RouteTables& tables, const DynValue& preset,
                                            const DynValue& card_id, const DynValue& scenario_id) {
  const std::vector<ScheduledRace> booked = booked_extra_races(tables.race_map, preset);
  std::vector<ScheduledRace> taken = objective_races(tables, card_id, scenario_id);
  // Booked races are appended behind the objectives, so a position below this count marks an
  // objective. With 2 objectives, position 1 is compulsory and position 2 was booked.
  const std::ptrdiff_t objective_count = std::ssize(taken);

  std::vector<std::string> conflicts;
  for (const ScheduledRace& race : booked) {
    const auto holder = std::ranges::find(taken, race.turn, &ScheduledRace::turn);
    if (holder == taken.end()) {
      // The first booking of a free turn holds it against later ones; a race that loses is not
      // added.
      taken.push_back(race);
    } else if (holder->program_id == race.program_id) {
      // Booking the objective itself, or the same race twice, is no conflict.
      continue;
    } else if (holder - taken.begin() < objective_count) {
      conflicts.push_back(fmt::format(
          "{} (turn {}) will not run: that turn is the trainee's compulsory objective race, {}.",
          race.name, race.turn, holder->name));
    } else {
      conflicts.push_back(
          fmt::format("{} (turn {}) will not run: {} is already scheduled for that turn, and only "
                      "one race can be run per turn.",
                      race.name, race.turn, holder->name));
    }
  }
  return conflicts;
}

}  // namespace velmor::career
