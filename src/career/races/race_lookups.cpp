/*
 * Answers questions about one race program from the tables of the race map and compares its
 * demands with a trainee's grades and fans. The grade and the fans for a win come from tables of
 * their own keyed by program, the other facts from the program's row. The aptitude check for a
 * plan builds a stand-alone trainee from its grades and passes it to the general check, so both
 * follow one rule.
 */
#include "career/races/race_lookups.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr i64 kTurf = 1;
constexpr i64 kDirt = 2;
constexpr i64 kDefaultDistance = 1200;
constexpr i64 kInstancesPerRace = 100;

// The position in this list is the rank that race_grade_rank returns, so reordering it changes the
// ranks. A grade that is not found lands one past the end, at 5.
constexpr std::string_view kGradesByRank[] = {"G1", "G2", "G3", "OP", "Pre-OP"};
constexpr std::string_view kDebutNameMarks[] = {"Maiden", "Make Debut", "未勝利", "メイクデビュー"};

// The bounds belong to the lower class: 1400 is short, 1401 is mile, 2400 is middle and 2401 is
// long.
std::string_view distance_class(i64 metres) {
  if (metres <= 1400) return "short";
  if (metres <= 1800) return "mile";
  return metres <= 2400 ? "middle" : "long";
}

const DynValue& race_field(const data::RaceMap& race_map, i64 program_id, std::string_view key) {
  return py_dict_get(data::program_row_get(race_map, program_id), key);
}

}  // namespace

i64 race_id_of_program(const data::RaceMap& race_map, i64 program_id) {
  const DynValue& instance = data::program_row_get(race_map, program_id)["race_instance_id"];
  // Integer division drops the last two digits, so instance 100103 belongs to race 1001.
  return instance.as_int().value_or(0) / kInstancesPerRace;
}

std::string race_name_text(const data::RaceMap& race_map, i64 program_id) {
  return py_str_stripped(data::program_row_get(race_map, program_id)["name"]);
}

// The view points into the race map and must not outlive it or a change of that entry.
std::string_view race_grade_text_of(const data::RaceMap& race_map, i64 program_id) {
  const std::string* grade = find_in(race_map.grade_by_program, program_id);
  return grade ? std::string_view(*grade) : std::string_view();
}

int race_grade_rank(const data::RaceMap& race_map, i64 program_id) {
  std::string_view grade = race_grade_text_of(race_map, program_id);
  if (grade == "PRE-OP") grade = "Pre-OP";  // The generated race list writes it in capitals.
  return static_cast<int>(std::ranges::find(kGradesByRank, grade) - std::begin(kGradesByRank));
}

bool is_g1_program(const data::RaceMap& race_map, i64 program_id) {
  return race_grade_text_of(race_map, program_id) == "G1";
}

i64 race_fans_of(const data::RaceMap& race_map, i64 program_id) {
  return value_or(race_map.fans_by_program, program_id);
}

i64 race_fans_needed(const data::RaceMap& race_map, i64 program_id) {
  return py_int_or_zero(race_field(race_map, program_id, "need_fan_count"));
}

std::optional<CourseKind> race_distance_key(const data::RaceMap& race_map, i64 program_id) {
  const DynValue& row = data::program_row_get(race_map, program_id);
  if (!row.truthy()) return std::nullopt;
  // A row without a ground or distance still gets a key, as a short turf race.
  return CourseKind{.ground = py_int_or(row.get("ground"), kTurf),
                    .distance = distance_class(py_int_or_zero(row.get("distance")))};
}

std::string race_label(const data::RaceMap& race_map, i64 program_id) {
  return race_lookup_label(race_map, program_id);
}

std::string race_lookup_label(const data::RaceMap& race_map, const DynValue& race) {
  const DynValue& row = data::program_row_get(race_map, py_int_or_zero(race));
  // Stripping removes the gaps left by empty fields, so an unknown program 123 reads just 123.
  return std::string(py_strip(fmt::format(
      "{} {} {}", race, py_str_or_empty(row["race_instance_id"]), py_str_or_empty(row["name"]))));
}

bool is_debut_race_name(const DynValue& name) {
  const std::string text = py_str_or_empty(name);
  return std::ranges::any_of(kDebutNameMarks,
                             [&](std::string_view mark) { return contains(text, mark); });
}

bool is_debut_race(const data::RaceMap& race_map, i64 program_id) {
  return is_debut_race_name(race_field(race_map, program_id, "name"));
}

// The weaker of the two grades decides: turf 7 with mile 5 fails a 1600 metre turf race at the
// minimum of 6. A missing grade counts as 1, the lowest, and any ground other than dirt counts as
// turf.
bool race_aptitude_fits(const data::RaceMap& race_map, const DynValue& chara_info, i64 program_id,
                        i64 minimum) {
  const bool dirt = py_int_or_zero(race_field(race_map, program_id, "ground")) == kDirt;
  const i64 metres = py_int_or(race_field(race_map, program_id, "distance"), kDefaultDistance);
  const auto grade = [&](std::string_view key) { return py_int_or(chara_info.get(key), 1); };
  const i64 ground_grade = grade(dirt ? "proper_ground_dirt" : "proper_ground_turf");
  const i64 distance_grade = grade(fmt::format("proper_distance_{}", distance_class(metres)));
  return ground_grade >= minimum && distance_grade >= minimum;
}

bool race_plan_aptitude_ok(const data::RaceMap& race_map, const RaceAptitudes& grades,
                           i64 program_id) {
  // The array is read by position, so this order must stay that of RaceAptitudes.
  const DynValue trainee =
      DynObject{{"proper_ground_turf", grades[0]},     {"proper_ground_dirt", grades[1]},
                {"proper_distance_short", grades[2]},  {"proper_distance_mile", grades[3]},
                {"proper_distance_middle", grades[4]}, {"proper_distance_long", grades[5]}};
  return race_aptitude_fits(race_map, trainee, program_id);
}

bool fan_requirement_met(const data::RaceMap& race_map, const DynValue& chara_info,
                         i64 program_id) {
  const i64 needed = race_fans_needed(race_map, program_id);
  // A race that asks for no fans passes without a look at the trainee's count.
  return needed < 1 || py_int_or_zero(chara_info.get("fans")) >= needed;
}

}  // namespace velmor::career
