/*
 * Joins every usable race program with its race and course, then places the programs on the turns
 * of a career. career_programs_read makes the joined list through RaceJoin, and
 * program_occurrences takes such a list and emits entries that point into it. The list must
 * therefore stay in place and unchanged while its occurrences are in use. The functions at the end
 * put words to the codes and distances held in these records.
 */
#include "data/derived/career_programs.h"

#include <utility>

#include "core/error.h"
#include "core/ranges.h"
#include "data/derived/labels.h"
#include "data/derived/master_rows.h"
#include "data/routes/calendar.h"

namespace velmor::data {
namespace {

// Grades not listed here have no label: for 900 race_grade_label gives nothing and race_grade_text
// gives "900".
constexpr CodeLabel kGradeLabels[] = {
    {100, "G1"}, {200, "G2"}, {300, "G3"}, {400, "OP"}, {700, "PRE-OP"}};

constexpr CodeLabel kRacecourses[] = {{10001, "Sapporo"},   {10002, "Hakodate"}, {10003, "Niigata"},
                                      {10004, "Fukushima"}, {10005, "Nakayama"}, {10006, "Tokyo"},
                                      {10007, "Chukyo"},    {10008, "Kyoto"},    {10009, "Hanshin"},
                                      {10010, "Kokura"},    {10101, "Ooi"}};

// The career years, counted from 1, in which a program is held. An unknown permission gives no
// years, so that program has no occurrences.
std::vector<i64> permission_years(i64 race_permission) {
  switch (race_permission) {
    case 1: return {1};
    case 2: return {2};
    case 3: return {2, 3};
    case 4: return {3};
    default: return {};
  }
}

// The cast drops the high bits, so the comparison fails exactly when the number does not fit into
// 64 bits.
i64 narrowed(i128 number) {
  if (number != static_cast<i64>(number)) throw overflow_error("integer overflow");
  return static_cast<i64>(number);
}

// Reads the three tables once, so that completing a program costs three map lookups and no further
// table scan.
class RaceJoin {
 public:
  explicit RaceJoin(const MasterTables& master)
      : instances_(int_columns_by_id(master, "race_instance", {"race_id"})),
        races_(int_columns_by_id(master, "race", {"grade", "course_set"})),
        courses_(int_columns_by_id(master, "race_course_set",
                                   {"race_track_id", "distance", "ground"})) {}

  // Needs race_instance_id to be set. Each step supplies the key of the next: instance to race,
  // race to course set, course set to track. A miss passes 0 on as the next key. Each fallback is
  // as long as its column list, which keeps the indexing in range.
  void complete(CareerProgram& program) const {
    program.race_id = value_or(instances_, program.race_instance_id, {0})[0];
    const std::vector<i64> race = value_or(races_, program.race_id, {0, 0});
    const std::vector<i64> course = value_or(courses_, race[1], {0, 0, 0});
    program.grade = race[0];
    program.race_track_id = course[0];
    program.distance = course[1];
    program.ground = course[2];
  }

 private:
  std::unordered_map<i64, std::vector<i64>> instances_;
  std::unordered_map<i64, std::vector<i64>> races_;
  std::unordered_map<i64, std::vector<i64>> courses_;
};

}  // namespace

std::vector<CareerProgram> career_programs_read(const MasterTables& master) {
  const RaceJoin join(master);
  std::map<i64, CareerProgram> by_id;
  for (const SqliteRow row : master_rows(master, "single_mode_program")) {
    const i64 id = sqlite_row_int(row, "id");
    const i64 instance = sqlite_row_int(row, "race_instance_id");
    if (id == 0 || instance == 0) continue;
    // The assignment yields the record inside the map, so complete fills in the stored one. A
    // later row with the same id replaces the whole record.
    join.complete(by_id[id] = {
                      .name = master_text_or_id(master, TextCategory::RaceName, instance),
                      .program_id = id,
                      .base_program_id = sqlite_row_int(row, "base_program_id"),
                      .race_instance_id = instance,
                      .race_permission = sqlite_row_int(row, "race_permission"),
                      .month = sqlite_row_int(row, "month"),
                      .half = sqlite_row_int(row, "half"),
                      .need_fan_count = sqlite_row_int(row, "need_fan_count"),
                      .fan_set_id = sqlite_row_try_int(row, "fan_set_id").value_or(0),
                      .reward_set_id = sqlite_row_try_int(row, "reward_set_id").value_or(0),
                  });
  }
  std::vector<CareerProgram> programs;
  // The map is walked by ascending id, which gives the list its order.
  for (auto& [id, program] : by_id) programs.push_back(std::move(program));
  return programs;
}

std::vector<ProgramOccurrence> program_occurrences(std::span<const CareerProgram> programs) {
  std::vector<ProgramOccurrence> occurrences;
  for (const CareerProgram& program : programs) {
    // Counts half months from 1: the first half of month 4 is 2 * (4 - 1) + 1 = 7. The month is
    // widened first, so that an extreme value cannot overflow before narrowed checks the result.
    const i128 turn_in_year = 2 * (i128{program.month} - 1) + program.half;
    for (const i64 year : permission_years(program.race_permission)) {
      // Year 2 of program 1234 gets the id 201234. Ids stay distinct while program ids lie between
      // 0 and 99,999.
      occurrences.push_back(
          {.program = &program,
           .year = year,
           .turn = narrowed((year - 1) * kTurnsPerYear + turn_in_year),
           .occurrence_id = narrowed(i128{year} * kOccurrenceIdsPerYear + program.program_id),
           .date = career_date_name(year, program.month, program.half)});
    }
  }
  return occurrences;
}

std::optional<std::string_view> race_grade_label(i64 grade) {
  return label_of(kGradeLabels, grade);
}

std::string race_grade_text(i64 grade) {
  const auto label = race_grade_label(grade);
  return label ? std::string(*label) : std::to_string(grade);
}

// Any code but 2 counts as turf, including the 0 of a failed join.
std::string_view terrain_label(i64 ground) { return ground == 2 ? "Dirt" : "Turf"; }

// The upper bounds are inclusive: 1400 is a Sprint and 1401 a Mile, 2400 is Medium and 2401 Long.
std::string_view race_distance_class(i64 metres) {
  if (metres <= 1400) return "Sprint";
  if (metres <= 1800) return "Mile";
  if (metres <= 2400) return "Medium";
  return "Long";
}

std::optional<std::string_view> racecourse_name(i64 race_track_id) {
  return label_of(kRacecourses, race_track_id);
}

}  // namespace velmor::data
