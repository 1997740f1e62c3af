/*
 * Turns a goal row into a record with its deadline, its raw columns and a goal made of a kind,
 * values and a text. The constructor loads turn labels and race programs, and the const methods
 * then only look things up in them. objective_from_row writes the common members and calls
 * goal_of, which picks the kind and hands named races on to race_placement_condition.
 */
#include "data/derived/objective_record.h"

#include <fmt/core.h>

#include "core/ranges.h"
#include "data/derived/labels.h"
#include "data/derived/master_rows.h"
#include "data/routes/calendar.h"

namespace velmor::data {
namespace {

constexpr i64 kStandardTurnSet = 1;
constexpr i64 kFinaleTarget = 3;
constexpr i64 kFinaleRounds = 3;

// These are the codes stored in condition_type, so their numbers must match the table. A code not
// listed here ends in the default case of goal_of.
enum ConditionType : i64 {
  kNamedRace = 1,
  kGradedRaces = 2,
  kFanCount = 3,
  kScenarioFanCount = 7,
  kThreshold = 8,
  kFinaleRank = 9,
};

constexpr CodeLabel kUngradedRaces[] = {
    {0, "-"}, {800, "Maiden"}, {900, "Debut"}, {999, "Special"}, {1000, "Special"}};

// The ungraded names are tried first: 900 gives "Debut", 100 falls through to "G1", and a code in
// neither table, such as 500, gives "500".
std::string objective_grade_text(i64 grade) {
  const auto label = label_of(kUngradedRaces, grade);
  return label ? std::string(*label) : race_grade_text(grade);
}

// Cells are converted as they are, not through the integer reader that serves the other members.
DynObject raw_columns(SqliteRow row) {
  DynObject raw;
  for (const std::string_view column :
       {"id", "condition_id", "condition_value_1", "condition_value_2", "determine_race",
        "determine_race_flag", "alt_determine_race", "alt_determine_race_flag",
        "determine_race_for_generate"}) {
    raw.set(column, sqlite_value_to_json(sqlite_row_get(row, column)));
  }
  return raw;
}

// Here condition_id holds a grade, not a program id as in race_placement_condition. With grade 100
// and a count of 2 the text ends in "2 G1 races"; a count of 1 gives "race".
DynObject graded_races_goal(SqliteRow row, i64 place) {
  const std::string grade = race_grade_text(sqlite_row_int(row, "condition_id"));
  const i64 count = sqlite_row_int(row, "condition_value_2");
  return {{"kind", "win_races"},
          {"min_grade", grade},
          {"place_within", place},
          {"count", count},
          {"text", fmt::format("Place {} in {} {} {}", place_requirement_text(place), count, grade,
                               count == 1 ? "race" : "races")}};
}

}  // namespace

ObjectiveReader::ObjectiveReader(const MasterTables& master) {
  for (const SqliteRow row : master_rows(master, "single_mode_turn")) {
    const auto year = sqlite_row_try_int(row, "year");
    const auto month = sqlite_row_try_int(row, "month");
    const auto half = sqlite_row_try_int(row, "half");
    const auto turn = sqlite_row_try_int(row, "turn");
    // A row with an unreadable cell, or of another turn set, adds no label. A goal on a turn left
    // without one shows "turn 30", say, as its deadline.
    if (year && month && half && turn &&
        sqlite_row_try_int(row, "turn_set_id") == kStandardTurnSet) {
      turn_labels_[*turn] = career_date_name(*year, *month, *half);
    }
  }
  // The list is a temporary that ends with this loop, so the programs are copied rather than
  // pointed to.
  for (const CareerProgram& program : career_programs_read(master)) {
    programs_[program.program_id] = program;
  }
}

DynObject ObjectiveReader::objective_from_row(SqliteRow row) const {
  const i64 turn = sqlite_row_int(row, "turn");
  DynObject record{{"sort", sqlite_row_int(row, "sort_id")},
                   {"turn", turn},
                   {"deadline", value_or(turn_labels_, turn, fmt::format("turn {}", turn))}};
  copy_int_columns(row, {"scenario_group_id", "target_type", "race_type", "condition_type"},
                   record);
  record.set("_raw", raw_columns(row));
  // None of the names that goal_of uses is set above, so this adds members and overwrites none. A
  // new kind of goal must keep its names distinct from "turn", "sort" and the rest.
  record.update(goal_of(row, turn));
  return record;
}

DynObject ObjectiveReader::goal_of(SqliteRow row, i64 turn) const {
  const i64 round = sqlite_row_int(row, "race_type");
  const i64 value = sqlite_row_int(row, "condition_value_1");
  // This test comes before the condition type and overrides it: a row with race_type 2 and
  // condition_type 1 becomes round 2 of the finale, not a named race.
  if (sqlite_row_int(row, "target_type") == kFinaleTarget ||
      (round >= 1 && round <= kFinaleRounds)) {
    return {{"kind", "finale_round"},
            {"round", round},
            {"place_within", value},
            {"text", fmt::format("URA Finale Round {}: {}", round, place_requirement_text(value))}};
  }
  switch (const i64 type = sqlite_row_int(row, "condition_type")) {
    case kNamedRace: return race_placement_condition(row, turn);
    case kGradedRaces: return graded_races_goal(row, value);
    // Both fan codes give the same kind; the record's condition_type still tells them apart.
    case kFanCount:
    case kScenarioFanCount:
      return {
          {"kind", "fan_count"}, {"fans", value}, {"text", fmt::format("Reach {} fans", value)}};
    case kThreshold:
      return {
          {"kind", "threshold"}, {"value", value}, {"text", fmt::format("Threshold {}", value)}};
    case kFinaleRank:
      return {{"kind", "finale_rank"},
              {"rank_within", value},
              {"text", "Finale rank: " + place_requirement_text(value)}};
    // An unknown type is kept rather than refused: 5 gives the kind "other(condition_type=5)".
    default:
      return {{"kind", fmt::format("other(condition_type={})", type)},
              {"text", fmt::format("Condition type {}", type)}};
  }
}

// The condition id is not always a program id, so it only names a race that is held on that turn.
DynObject ObjectiveReader::race_placement_condition(SqliteRow row, i64 turn) const {
  const i64 program_id = sqlite_row_int(row, "condition_id");
  const i64 place = sqlite_row_int(row, "condition_value_1");
  DynObject goal{{"kind", "race_placement"}, {"place_within", place}};
  // Stands in the text when the id is unknown or the race falls on another date, as in "program
  // 1234". In that case the goal has no "race" member either.
  std::string label = fmt::format("program {}", program_id);
  const CareerProgram* race = find_in(programs_, program_id);
  // Month and half must both agree with the turn. The year is not compared, so this check alone
  // does not tell apart turns of different years.
  if (race && race->month == month_of_turn(turn) && race->half == half_of_turn(turn)) {
    label = race->name;
    goal.set("race", DynObject{{"program_id", program_id},
                               {"race_instance_id", race->race_instance_id},
                               {"race_id", race->race_id},
                               {"name", race->name},
                               {"grade", objective_grade_text(race->grade)}});
  }
  // Set after the check, because the label may have changed to the race's name by then.
  goal.set("text", fmt::format("{}: {}", label, place_requirement_text(place)));
  return goal;
}

}  // namespace velmor::data
