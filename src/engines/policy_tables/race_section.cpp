// Race facts per career program, the rival counts per trainee, program and year, the running style
// of every card that has one, and which skills are unique.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// Size of the last dimension of the rival counts.
constexpr int kCareerYears = 4;
constexpr i64 kTurnsPerYear = 24;
constexpr i64 kDirtGround = 2;

// The class is the position in the list, so 100 gives 0, 400 gives 3, 700 gives 4 and 900 gives 6.
// Reordering or inserting a grade renumbers the stored classes.
i64 grade_class(i64 grade) {
  static constexpr i64 kGrades[] = {100, 200, 300, 400, 700, 800, 900};
  const auto found = std::find(std::begin(kGrades), std::end(kGrades), grade);
  return found - std::begin(kGrades);  // 7 for any other grade
}

// 1 up to 1400 m, then one more above 1400, 1800 and 2400.
i64 distance_class(i64 metres) { return 1 + (metres > 1400) + (metres > 1800) + (metres > 2400); }

// 199999 and 900000 count as unique, 200000 and 899999 do not.
bool is_unique_skill(i64 id) { return id < 200000 || id >= 900000; }

// Goes over the rows twice: first to find the largest id and the distinct course sets, then to
// fill the arrays, whose size and course numbering depend on that first pass. Returns the number
// of distinct course sets.
u64 programs(const MasterDbContext& handle, SectionWriter& writer) {
  const auto rows = take(mdb_query_int_rows(
      handle,
      "SELECT p.id, r.grade, r.course_set, r.entry_num, c.distance, c.ground FROM "
      "single_mode_program p JOIN race_instance i ON i.id = p.race_instance_id JOIN race r ON "
      "r.id = i.race_id JOIN race_course_set c ON c.id = r.course_set"));
  // Starting at 0 gives the arrays one cell even when there are no rows.
  i64 largest = 0;
  std::set<i64> course_sets;
  for (const IntRow& row : rows) {
    largest = std::max(largest, row[0]);
    course_sets.insert(row[2]);
  }
  const u64 count = static_cast<u64>(largest + 1);
  const std::vector<i64> courses(course_sets.begin(), course_sets.end());
  Ints grade(count), course(count), entry(count), distance(count), dtype(count), dirt(count);
  for (const IntRow& row : rows) {
    // A negative id would turn into a huge index.
    if (row[0] < 0) continue;
    const auto at = static_cast<size_t>(row[0]);
    grade[at] = grade_class(row[1]);
    // Replaces the course set id by its rank. Every id was collected above, so the search finds it
    // exactly: with sets 10, 25 and 40, set 25 becomes 1.
    course[at] = std::lower_bound(courses.begin(), courses.end(), row[2]) - courses.begin();
    entry[at] = row[3];
    distance[at] = row[4];
    dtype[at] = distance_class(row[4]);
    dirt[at] = row[5] == kDirtGround ? 1 : 0;
  }
  section_put_i64(writer, "grade", {count}, grade);
  section_put_i64(writer, "course", {count}, course);
  section_put_i64(writer, "entry", {count}, entry);
  section_put_i64(writer, "distance", {count}, distance);
  section_put_i64(writer, "dtype", {count}, dtype);
  section_put_i64(writer, "dirt", {count}, dirt);
  return courses.size();
}

// Groups the rivals by trainee, program and turn, then adds the group sizes into a cube of trainee
// row, program and career year.
void rivals(const MasterDbContext& handle, SectionWriter& writer, u64 programs_count) {
  // Keeps the program ids below the cube's second dimension.
  const i64 params[] = {static_cast<i64>(programs_count)};
  std::map<std::tuple<i64, i64, i64>, std::set<i64>> groups;
  for (const IntRow& row : take(mdb_query_int_rows(
           handle,
           "SELECT chara_id, race_program_id, turn, rival_chara_id FROM single_mode_rival WHERE "
           "condition_type = 1 AND rival_chara_id != chara_id AND race_program_id < ?",
           params))) {
    // A set, so a rival repeated for the same trainee, program and turn counts once.
    groups[{row[0], row[1], row[2]}].insert(row[3]);
  }
  std::set<i64> charas;
  for (const auto& [key, members] : groups) charas.insert(std::get<0>(key));
  const i64 largest = charas.empty() ? 0 : *charas.rbegin();
  // Maps a trainee id to its row in the cube. Rows are numbered from 1, so 0 stands for a trainee
  // without rivals and leads to row 0, which stays all zero.
  Ints lookup(static_cast<size_t>(largest + 1), 0);
  i64 row_number = 0;
  for (const i64 chara : charas) {
    ++row_number;
    if (chara >= 0) lookup[static_cast<size_t>(chara)] = row_number;
  }
  const u64 rows = charas.size() + 1;
  Ints cube(rows * programs_count * kCareerYears, 0);
  for (const auto& [key, members] : groups) {
    const auto [chara, program, turn] = key;
    if (chara < 0 || program < 0) continue;
    // Turns 1 to 24 give year 0, turn 25 gives 1 and turn 73 gives 3; later turns stay at 3.
    const i64 year = std::clamp<i64>(turn >= 1 ? (turn - 1) / kTurnsPerYear : 0, 0, 3);
    // Turn 0 is not tied to a year: its rivals are added to all four.
    const i64 first_year = turn == 0 ? 0 : year;
    const i64 last_year = turn == 0 ? kCareerYears - 1 : year;
    // Flat position of year 0 for this trainee and program. With 300 programs, row 2 and program 7
    // it is (2 * 300 + 7) * 4 = 2428, and year 1 is the next cell.
    const u64 base = (static_cast<u64>(lookup[static_cast<size_t>(chara)]) * programs_count +
                      static_cast<u64>(program)) *
                     kCareerYears;
    for (i64 y = first_year; y <= last_year; ++y) {
      // Adds instead of assigning, because several turns can fall into the same year.
      cube[base + static_cast<u64>(y)] += static_cast<i64>(members.size());
    }
  }
  section_put_i64(writer, "rivals", {rows, programs_count, kCareerYears}, cube);
  section_put_i64(writer, "chara_lookup", {lookup.size()}, lookup);
}

void card_styles(const MasterDbContext& handle, SectionWriter& writer) {
  std::map<i64, i64> styles;
  for (const IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT id, running_style FROM card_data"))) {
    // A style outside 1 to 4 becomes 0, which the loop below leaves out.
    styles[row[0]] = row[1] >= 1 && row[1] <= 4 ? row[1] : 0;
  }
  // Parallel lists: entry i of one belongs to entry i of the other. The map hands out the ids in
  // ascending order.
  Ints ids, values;
  for (const auto& [id, style] : styles) {
    if (style == 0) continue;
    ids.push_back(id);
    values.push_back(style);
  }
  section_put_i64(writer, "card_style_ids", {ids.size()}, ids);
  section_put_i64(writer, "card_style_vals", {values.size()}, values);
}

// The flags are indexed by rank in ascending skill id, not by the id itself, so a reader needs the
// same ordering to find a skill.
void unique_skills(const MasterDbContext& handle, SectionWriter& writer) {
  Ints unique;
  for (const IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT id FROM skill_data ORDER BY id"))) {
    unique.push_back(is_unique_skill(row[0]) ? 1 : 0);
  }
  section_put_bool(writer, "unique", {unique.size()}, unique);
}

}  // namespace

Outcome<PackArrays> refpack_races_section(const MasterDbContext& handle) {
  return table_outcome([&] {
    PackArrays arrays;
    SectionWriter writer{arrays, "t.rt"};
    const u64 course_count = programs(handle, writer);
    // The program count is read back from the stored shape, so programs() has to run before
    // rivals().
    const u64 programs_count = pack_array_shape_by_name(arrays, "t.rt.grade")->front();
    rivals(handle, writer, programs_count);
    card_styles(handle, writer);
    unique_skills(handle, writer);
    // Stored as an array of one element, which SectionReader::count turns back into a number.
    const i64 courses[] = {static_cast<i64>(course_count)};
    section_put_i64(writer, "n_courses", {1}, courses);
    return arrays;
  });
}

}  // namespace velmor::engines
