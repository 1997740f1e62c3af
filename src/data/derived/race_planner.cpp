/*
 * Builds the planner's table from the career programs and the fan counts of winners.
 * race_planner_build first makes sure that there are programs and that their reward columns can be
 * read, then turns each occurrence into one row, with texts for display next to the raw codes.
 */
#include "data/derived/race_planner.h"

#include <tuple>

#include "core/error.h"
#include "core/ranges.h"
#include "data/derived/career_programs.h"
#include "data/derived/master_rows.h"

namespace velmor::data {
namespace {

// The program list reads these two leniently. Here a wrong 0 would plan for the wrong fan yield.
void require_readable_reward_sets(const MasterTables& master) {
  for (const SqliteRow row : master_rows(master, "single_mode_program")) {
    if (sqlite_row_int(row, "id") == 0 || sqlite_row_int(row, "race_instance_id") == 0) continue;
    // The values are thrown away: the reads are there to fail on a column that can't be read. Rows
    // with no id or race instance were skipped above, so their reward columns can't stop the
    // build.
    sqlite_row_int(row, "fan_set_id");
    sqlite_row_int(row, "reward_set_id");
  }
}

std::unordered_map<i64, i64> winner_fans_by_set(const MasterTables& master) {
  std::unordered_map<i64, i64> fans;
  for (const SqliteRow row : master_rows(master, "single_mode_fan_count")) {
    const auto set_id = sqlite_row_try_int(row, "fan_set_id");
    const auto count = sqlite_row_try_int(row, "fan_count");
    // Only the row of first place counts. An empty optional is unequal to 1, so a row with an
    // unreadable order is passed over too.
    if (set_id && count && sqlite_row_try_int(row, "order") == 1) fans[*set_id] = *count;
  }
  return fans;
}

std::string venue_text(i64 race_track_id) {
  if (const auto name = racecourse_name(race_track_id)) return std::string(*name);
  // A track without a name shows its id, and track 0 shows nothing.
  return race_track_id == 0 ? "" : std::to_string(race_track_id);
}

DynValue planner_row(const ProgramOccurrence& race, i64 fans) {
  const CareerProgram& program = *race.program;
  return DynObject{{"program_id", program.program_id},
                   {"occurrence_id", race.occurrence_id},
                   {"race_instance_id", program.race_instance_id},
                   {"turn", race.turn},
                   {"date", race.date},
                   {"name", program.name},
                   {"grade", program.grade == 0 ? "" : race_grade_text(program.grade)},
                   {"grade_raw", program.grade},
                   {"terrain", terrain_label(program.ground)},
                   {"ground", program.ground},
                   {"distance", race_distance_class(program.distance)},
                   {"distance_m", program.distance},
                   {"venue", venue_text(program.race_track_id)},
                   {"race_track_id", program.race_track_id},
                   {"month", program.month},
                   {"half", program.half},
                   {"permission", program.race_permission},
                   {"fan_set_id", program.fan_set_id},
                   {"fans", fans},
                   {"need_fan_count", program.need_fan_count},
                   {"reward_set_id", program.reward_set_id}};
}

}  // namespace

DynArray race_planner_build(const MasterTables& master) {
  const std::vector<CareerProgram> programs = career_programs_read(master);
  if (programs.empty()) throw value_error("the race context is empty");
  require_readable_reward_sets(master);

  const auto fans = winner_fans_by_set(master);
  // The multimap sorts the rows by its key and keeps rows whose keys are equal. Turn comes first,
  // so a race at (24, 300, 7) stands before one at (25, 100, 3).
  std::multimap<std::tuple<i64, i64, i64>, DynValue> rows;
  for (const ProgramOccurrence& race : program_occurrences(programs)) {
    rows.emplace(std::tuple(race.turn, race.program->grade, race.program->program_id),
                 planner_row(race, value_or(fans, race.program->fan_set_id)));
  }
  return values_in_key_order(std::move(rows));
}

}  // namespace velmor::data
