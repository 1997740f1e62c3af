// The programs-and-turns tables: per race program its fans, requirement, ground, distance class
// and maiden flag; the turn calendar of the races a trainee may enter in each of 80 turns; per
// support card its fan bonus, command and rarity; then the route races and the Grand Live arrays.
#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>

#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/grand_live_act.h"
#include "engines/policy_tables/route_races.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

constexpr i64 kTurnSlots = 80;
// Width of a turn's row in the calendar and in the maiden slots. calendar_arrays fails when a turn
// has more races than this, so the limit can be raised here but the stored shapes change with it.
constexpr u64 kRacesPerTurn = 32;
// Fan count for a program that has no first-place row in its fan set, and for ids in the gaps
// between programs.
constexpr i64 kUnknownFans = 1000;
constexpr i64 kMaidenGrade = 800;
constexpr i64 kUnrankedGrade = 900;
constexpr i64 kTurnsPerYear = 24;

// Program rows: id, month, half, need_fan_count, race_permission, base_program_id.
enum ProgramColumn : size_t { kId, kMonth, kHalf, kNeed, kPermission, kBase };

// The bounds are inclusive: 1400 gives 0, 1401 gives 1, 2400 gives 2 and 2401 gives 3. Classes
// start at 0 here, while the function of the same name in race_section.cpp starts at 1, so the two
// results cannot be mixed.
i64 distance_class(i64 metres) {
  if (metres <= 1400) return 0;
  if (metres <= 1800) return 1;
  if (metres <= 2400) return 2;
  return 3;
}

// Junior year races are open from the start; later years open the next class and close one.
bool permitted(i64 turn, i64 permission) {
  // Turns 1 to 24 are year 1, 25 to 48 year 2, and 49 onwards year 3 or later. Turn 0 gets year 0
  // and follows the first-year rule.
  const i64 year = turn >= 1 ? (turn - 1) / kTurnsPerYear + 1 : 0;
  if (year <= 1) return permission == 1;
  if (year == 2) return permission == 2 || permission == 3;
  return permission == 3 || permission == 4;
}

// Ids outside the array are dropped silently, so rows from different queries can be written
// without checking each id first.
void set_at(Ints& cells, i64 id, i64 value) {
  if (id >= 0 && static_cast<u64>(id) < cells.size()) cells[static_cast<size_t>(id)] = value;
}

// One cell more than the largest id, so that an id is its own index: a largest id of 250 gives 251
// cells. A largest id below 0 still gives one cell.
u64 size_after(const MasterDbContext& handle, std::string_view sql) {
  return static_cast<u64>(std::max<i64>(take(mdb_query_scalar(handle, sql)), 0)) + 1;
}

// The grade belongs to the race, two joins away from the program. A program without a race
// instance or race yields no row, so it is neither flagged nor listed as a maiden.
std::vector<std::pair<i64, i64>> program_grades(const MasterDbContext& handle) {
  std::vector<std::pair<i64, i64>> grades;
  for (const IntRow& row : take(mdb_query_int_rows(
           handle,
           "SELECT sp.id, r.grade FROM single_mode_program sp JOIN race_instance ri ON ri.id = "
           "sp.race_instance_id JOIN race r ON r.id = ri.race_id"))) {
    grades.emplace_back(row[0], row[1]);
  }
  return grades;
}

// Each array starts filled with its default and is then overwritten by id from separate queries. A
// program absent from one query therefore keeps the default in that array alone.
void program_arrays(const MasterDbContext& handle, SectionWriter& writer,
                    const std::vector<IntRow>& programs, u64 count) {
  std::map<i64, i64> first_fans;
  // The brackets are needed because ORDER is an SQL keyword.
  for (const IntRow& row : take(mdb_query_int_rows(
           handle,
           "SELECT p.id, f.fan_count FROM single_mode_program p JOIN single_mode_fan_count f ON "
           "f.fan_set_id = p.fan_set_id AND f.[order] = 1"))) {
    first_fans[row[0]] = row[1];
  }
  const auto courses = take(mdb_query_int_rows(
      handle,
      "SELECT p.id, cs.ground, cs.distance FROM single_mode_program p JOIN race_instance ri ON "
      "ri.id=p.race_instance_id JOIN race r ON r.id=ri.race_id JOIN race_course_set cs ON "
      "cs.id=r.course_set"));
  const auto grades = program_grades(handle);

  // Distance starts at -1 because 0 is a real class, the one up to 1400 m.
  Ints fans(count, kUnknownFans), need(count, 0), ground(count, 0), distance(count, -1),
      maiden(count, 0);
  for (const IntRow& row : programs) {
    const auto found = first_fans.find(row[kId]);
    set_at(fans, row[kId], found == first_fans.end() ? kUnknownFans : found->second);
    set_at(need, row[kId], row[kNeed]);
  }
  for (const IntRow& row : courses) {
    set_at(ground, row[0], row[1]);
    set_at(distance, row[0], distance_class(row[2]));
  }
  for (const auto& [id, grade] : grades) {
    // Both grades set this flag, whereas the maiden lists in calendar_arrays take only
    // kMaidenGrade.
    set_at(maiden, id, grade == kMaidenGrade || grade == kUnrankedGrade);
  }
  section_put_i64(writer, "p_fan1", {count}, fans);
  section_put_i64(writer, "p_need", {count}, need);
  section_put_i64(writer, "p_ground", {count}, ground);
  section_put_i64(writer, "p_dist", {count}, distance);
  section_put_bool(writer, "p_maiden", {count}, maiden);
}

// For each turn, collects the programs held in the same month and half into two lists, then copies
// them into fixed-width rows padded with 0. Turns without a row in the database stay 0 throughout.
void calendar_arrays(const MasterDbContext& handle, SectionWriter& writer,
                     const std::vector<IntRow>& programs) {
  std::set<i64> maidens;
  for (const auto& [id, grade] : program_grades(handle)) {
    if (grade == kMaidenGrade) maidens.insert(id);
  }
  Ints period(kTurnSlots, 0), calendar(kTurnSlots * kRacesPerTurn, 0),
      maiden_slots(kTurnSlots * kRacesPerTurn, 0);
  for (const IntRow& row : take(mdb_query_int_rows(
           handle, "SELECT turn, month, half, period FROM single_mode_turn WHERE turn_set_id=1"))) {
    const i64 turn = row[0];
    // Must come before the turn is used as an index. One bad turn fails the section instead of
    // being skipped.
    if (turn < 0 || turn >= kTurnSlots) {
      fail_table(fmt::format("turn {} outside the turn tables", turn));
    }
    Ints entries, maiden_list;
    for (const IntRow& program : programs) {
      // Month and half recur every year, so a program matches one turn in each year; only
      // permitted() tells the years apart.
      if (program[kMonth] != row[1] || program[kHalf] != row[2]) continue;
      // The permission and the base program limit the calendar alone. A maiden race is listed
      // below whatever its permission, so it can appear in both lists.
      if (permitted(turn, program[kPermission]) && program[kBase] == 0) {
        entries.push_back(program[kId]);
      }
      if (maidens.contains(program[kId])) maiden_list.push_back(program[kId]);
    }
    // A 33rd race would spill into the next turn's row, or past the end of the array for the last
    // turn.
    if (entries.size() > kRacesPerTurn || maiden_list.size() > kRacesPerTurn) {
      fail_table(fmt::format("turn {}: {} races / {} maidens > {}", turn, entries.size(),
                             maiden_list.size(), kRacesPerTurn));
    }
    // Rows lie one after another, so turn 5 starts at cell 160.
    const auto first = static_cast<size_t>(turn) * kRacesPerTurn;
    std::copy(entries.begin(), entries.end(), calendar.begin() + first);
    std::copy(maiden_list.begin(), maiden_list.end(), maiden_slots.begin() + first);
    period[static_cast<size_t>(turn)] = row[3];
  }
  // Ascending and without padding, so its length follows the data, unlike the per-turn rows.
  const Ints all(maidens.begin(), maidens.end());
  section_put_i64(writer, "t_period", {kTurnSlots}, period);
  section_put_i64(writer, "cal", {kTurnSlots, kRacesPerTurn}, calendar);
  section_put_i64(writer, "m_slot", {kTurnSlots, kRacesPerTurn}, maiden_slots);
  section_put_i64(writer, "m_all", {all.size()}, all);
}

// The fan bonus of a card's effect entry, the last of its "effects".
double card_fan_bonus(const DynValue& card) {
  const DynValue* effects = card.find("effects");
  // The empty check also protects back() below, which needs at least one item.
  if (effects == nullptr || !effects->is_array() || effects->items().empty()) return 0.0;
  const DynValue& entry = effects->items().back();
  return entry.is_object() ? json_number_or_zero(entry.find("fan_bonus")) : 0.0;
}

void card_arrays(const MasterDbContext& handle, SectionWriter& writer) {
  const DynValue cards = folder_json_read(handle.server_dir, "data/training_ref/cards.json");
  // The database sets the size, so a card that only cards.json knows, with an id past the largest
  // one, is left out.
  const u64 count = size_after(handle, "SELECT max(id) FROM support_card_data");
  const auto rows =
      take(mdb_query_int_rows(handle, "SELECT id, command_id, rarity FROM support_card_data"));
  if (!cards.is_array()) fail_table("cards.json: not a list");
  Reals fans(count, 0.0);
  for (const DynValue& card : cards.items()) {
    if (!card.is_object()) continue;
    const auto id = json_id(card.find("id"));
    if (!id || *id < 0 || static_cast<u64>(*id) >= count) continue;
    fans[static_cast<size_t>(*id)] = card_fan_bonus(card);
  }
  // Ids without a row read as command 0 and rarity 1.
  Ints commands(count, 0), rarities(count, 1);
  for (const IntRow& row : rows) {
    set_at(commands, row[0], row[1]);
    set_at(rarities, row[0], row[2]);
  }
  section_put_f64(writer, "c_fan", {count}, fans);
  section_put_i64(writer, "c_kind", {count}, commands);
  section_put_i64(writer, "c_rarity", {count}, rarities);
}

PackArrays programs_section(const MasterDbContext& handle, const GrandLiveSection& grand_live) {
  PackArrays arrays;
  SectionWriter writer{arrays, "t.act"};
  // The column order must match ProgramColumn, and route_race_arrays reads cells 0 and 3 of the
  // same rows by position. Sorting by id makes each turn's races come out in ascending id.
  const std::vector<IntRow> programs = take(mdb_query_int_rows(
      handle,
      "SELECT id, month, half, need_fan_count, race_permission, base_program_id FROM "
      "single_mode_program ORDER BY id"));
  const u64 count = size_after(handle, "SELECT max(id) FROM single_mode_program");
  program_arrays(handle, writer, programs, count);
  calendar_arrays(handle, writer, programs);
  take(route_race_arrays(handle, writer, programs));
  card_arrays(handle, writer);
  take(act_square_arrays(handle, writer, grand_live));
  return arrays;
}

}  // namespace

// The whole build runs inside table_outcome, so the caller receives an Outcome and not bare
// arrays.
Outcome<PackArrays> refpack_programs_section(const MasterDbContext& handle,
                                             const GrandLiveSection& grand_live) {
  return table_outcome([&] { return programs_section(handle, grand_live); });
}

}  // namespace velmor::engines
