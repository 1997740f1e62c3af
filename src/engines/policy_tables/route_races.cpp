/*
 * Turns the career route races into arrays indexed by route id, and the race groups into padded
 * member rows with seeded draws. route_arrays does the main work: it sorts each route's condition
 * into program, group or neither, then stores the groups, the draws and a character index. The
 * tables refer to each other: a route's group number is a row of the member array, and a
 * character's index is its position in the draws. Changing the order of groups or characters
 * therefore affects several arrays at once.
 */
#include "engines/policy_tables/route_races.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/random/py_random.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

constexpr std::string_view kGenerateColumn = "determine_race_for_generate";
constexpr i64 kTurnSlots = 80;
constexpr i64 kProgramCondition = 1;
constexpr i64 kGroupCondition = 2;

// Route rows: id, turn, sort_id, condition_type, condition_id, condition_value_1, target_type,
// determine_race, the generate column.
enum RouteColumn : size_t {
  // The order must follow the select list in route_arrays, since cells are read by these numbers.
  kId,
  kTurn,
  kSort,
  kConditionType,
  kConditionId,
  kValue1,
  kTarget,
  kDetermine,
  kGenerate
};

bool has_generate_column(const MasterDbContext& handle) {
  for (const SqlRow& row :
       take(mdb_query_rows(handle, "PRAGMA table_info(single_mode_route_race)"))) {
    const std::string* name = row.size() >= 2 ? std::get_if<std::string>(&row[1]) : nullptr;
    if (name && *name == kGenerateColumn) return true;
  }
  return false;
}

// Cell `column` of every row at its id; a later row wins, ids outside are skipped.
Ints column_by_id(u64 length, const std::vector<IntRow>& rows, size_t column) {
  Ints cells(length, 0);
  for (const IntRow& row : rows) {
    if (row[kId] >= 0 && static_cast<u64>(row[kId]) < length) cells[row[kId]] = row[column];
  }
  return cells;
}

// ids, position and members share one numbering: members[i] belongs to ids[i], and position leads
// from the id back to i.
struct Groups {
  Ints ids;                     // ascending
  std::map<i64, i64> position;  // group id → index in ids
  std::vector<Ints> members;    // per group, in the order master.mdb gives them
  // The largest member count, which becomes the row width of the member array; 0 when there are no
  // groups.
  u64 widest = 0;
};

Groups race_groups(const MasterDbContext& handle) {
  Groups groups;
  std::set<i64> ids;
  for (const IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT race_group_id FROM single_mode_race_group"))) {
    ids.insert(row[0]);
  }
  groups.ids.assign(ids.begin(), ids.end());
  for (const i64 id : groups.ids) {
    // The size before the insertion is the next free index, so groups 12, 15 and 20 get 0, 1 and
    // 2.
    groups.position.emplace(id, static_cast<i64>(groups.position.size()));
  }
  for (const i64 id : groups.ids) {
    const i64 params[] = {id};
    // Added before the query runs, so a group whose programs all drop out of the joins keeps an
    // empty list and the later groups keep their numbers.
    Ints& members = groups.members.emplace_back();
    for (const IntRow& row : take(mdb_query_int_rows(
             handle,
             "SELECT rg.race_program_id AS pid FROM single_mode_race_group rg JOIN "
             "single_mode_program p ON p.id=rg.race_program_id JOIN race_instance ri ON "
             "ri.id=p.race_instance_id JOIN race r ON r.id=ri.race_id JOIN race_course_set cs ON "
             "cs.id=r.course_set WHERE rg.race_group_id=?",
             params))) {
      members.push_back(row[0]);
    }
    groups.widest = std::max<u64>(groups.widest, members.size());
  }
  return groups;
}

// The turns of route races that name a race group (and no program) as a race to run or to win.
std::set<i64> pick_turns(const std::vector<IntRow>& routes, const std::set<i64>& programs,
                         const Groups& groups) {
  std::set<i64> turns;
  for (const IntRow& row : routes) {
    const i64 condition = row[kConditionId];
    // A number that is both a program and a group counts as a program, the same precedence that
    // r_kind uses.
    const bool group_race = !programs.contains(condition) && groups.position.contains(condition);
    const bool counts = row[kConditionType] == 1 || row[kConditionType] == 9;
    const bool target = row[kTarget] == 1 || row[kTarget] == 3;
    if (group_race && counts && target) turns.insert(row[kTurn]);
  }
  return turns;
}

Ints chara_list(const MasterDbContext& handle) {
  std::set<i64> charas;
  for (const IntRow& row : take(mdb_query_int_rows(handle, "SELECT id FROM card_data"))) {
    // The character id is the card id without its last two digits: 100101 and 100102 both give
    // 1001, which the set keeps once.
    charas.insert(row[0] / 100);
  }
  return {charas.begin(), charas.end()};
}

void route_arrays(const MasterDbContext& handle, SectionWriter& writer,
                  std::span<const IntRow> program_rows) {
  const bool generate = has_generate_column(handle);
  // Without the generate column a literal 0 takes its place, so the rows still have nine cells and
  // kGenerate stays valid.
  const std::string sql = fmt::format(
      "SELECT id, turn, sort_id, condition_type, condition_id, condition_value_1, target_type, "
      "determine_race, {} FROM single_mode_route_race",
      generate ? kGenerateColumn : "0");
  const std::vector<IntRow> routes = take(mdb_query_int_rows(handle, sql));
  i64 largest = -1;
  for (const IntRow& row : routes) largest = std::max(largest, row[kId]);
  // One more than the largest route id, and a single cell when there are no routes.
  const u64 length = routes.empty() ? 1 : static_cast<u64>(std::max<i64>(largest, 0) + 1);

  std::set<i64> programs;
  std::map<i64, i64> needs;
  for (const IntRow& row : program_rows) {
    programs.insert(row[0]);
    needs[row[0]] = row[3];
  }
  const Groups groups = race_groups(handle);

  Ints ok(length, 0), determine(length, 0), kind(length, 0), group(length, 0), need(length, 0);
  for (const IntRow& row : routes) {
    if (row[kId] < 0 || static_cast<u64>(row[kId]) >= length) continue;
    const size_t at = static_cast<size_t>(row[kId]);
    const i64 condition = row[kConditionId];
    const auto position = groups.position.find(condition);
    // Marks the ids that have a row. In the other arrays a gap reads 0, which can also be a real
    // value.
    ok[at] = 1;
    determine[at] = row[kDetermine] != 0 ? 1 : 0;
    kind[at] = programs.contains(condition)        ? kProgramCondition
               : position != groups.position.end() ? kGroupCondition
                                                   : 0;
    // 0 is the first group as well as the default, so the number means something only when r_kind
    // says the condition is a group.
    group[at] = position != groups.position.end() ? position->second : 0;
    // Only a condition that is a program has a need; a group gets 0.
    need[at] = needs.contains(condition) ? needs.at(condition) : 0;
  }
  section_put_bool(writer, "r_ok", {length}, ok);
  // These columns are stored unchanged; the arrays around them are derived or reduced to flags.
  for (const auto& [name, column] : {std::pair{"r_turn", kTurn},
                                     {"r_sort", kSort},
                                     {"r_ctype", kConditionType},
                                     {"r_cid", kConditionId},
                                     {"r_cv1", kValue1},
                                     {"r_target", kTarget}}) {
    section_put_i64(writer, name, {length}, column_by_id(length, routes, column));
  }
  section_put_bool(writer, "r_det", {length}, determine);
  section_put_i64(writer, "r_gen", {length}, column_by_id(length, routes, kGenerate));
  section_put_i64(writer, "r_kind", {length}, kind);
  section_put_i64(writer, "r_group", {length}, group);
  section_put_i64(writer, "r_need", {length}, need);

  const u64 width = groups.widest;
  // One row per group, with short groups padded with 0. Groups {5, 6, 9} and {7} with width 3
  // become 5 6 9 7 0 0.
  Ints members(groups.ids.size() * width, 0);
  for (size_t g = 0; g < groups.members.size(); ++g) {
    std::copy(groups.members[g].begin(), groups.members[g].end(), members.begin() + g * width);
  }
  const std::set<i64> turns = pick_turns(routes, programs, groups);
  const Ints charas = chara_list(handle);
  // One column more than the width, so that a group size is its own index. Column 0 is never drawn
  // and stays 0.
  const u64 sizes = width + 1;
  Ints picks(kTurnSlots * charas.size() * sizes, 0);
  for (const i64 turn : turns) {
    // Turns outside the table are skipped here, not treated as a failure. Rows of turns without a
    // group race stay 0.
    if (turn < 0 || turn >= kTurnSlots) continue;
    for (size_t c = 0; c < charas.size(); ++c) {
      // Draws for every possible size, so a reader can look up a group by its member count without
      // knowing here which group it will be.
      for (u64 k = 1; k <= width; ++k) {
        // A fresh generator per cell: the pick depends on the turn, character and size alone.
        PyRandom random((turn * 65536) ^ charas[c]);
        // Flat position by turn, character and size. With 100 characters and 6 sizes, turn 30,
        // character 4 and size 3 land at (30 * 100 + 4) * 6 + 3 = 18027.
        picks[(static_cast<u64>(turn) * charas.size() + c) * sizes + k] =
            static_cast<i64>(random.below(k));
      }
    }
  }
  // The list is ascending, so its last entry is the largest id.
  const i64 largest_chara = charas.empty() ? 0 : std::max<i64>(charas.back(), 0);
  // -1 marks an id that no card has, since 0 is the first character's index.
  Ints chara_index(static_cast<u64>(largest_chara) + 1, -1);
  for (size_t i = 0; i < charas.size(); ++i) {
    if (charas[i] >= 0) chara_index[static_cast<size_t>(charas[i])] = static_cast<i64>(i);
  }
  section_put_i64(writer, "g_members", {groups.ids.size(), width}, members);
  section_put_i64(writer, "g_pick", {kTurnSlots, charas.size(), sizes}, picks);
  section_put_i64(writer, "chara_index", {chara_index.size()}, chara_index);
}

}  // namespace

Outcome<Done> route_race_arrays(const MasterDbContext& handle, SectionWriter& writer,
                                std::span<const IntRow> program_rows) {
  return table_outcome([&] {
    route_arrays(handle, writer, program_rows);
    return Done{};
  });
}

}  // namespace velmor::engines
