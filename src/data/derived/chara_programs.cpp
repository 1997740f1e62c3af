/*
 * Builds two tables about races tied to a character. debut_races_build goes from card to character
 * to program group to debut program, and reads its cells with the tolerant reader, so that a bad
 * row costs only itself. chara_program_build gathers the program groups of each character and the
 * programs related as variant and base, and reads its cells with the strict reader.
 */
#include "data/derived/chara_programs.h"

#include <algorithm>
#include <set>

#include "core/ranges.h"
#include "data/derived/master_rows.h"

namespace velmor::data {
namespace {

constexpr i64 kDebutGradeRate = 900;

std::unordered_map<i64, i64> debuts_by_group(const MasterTables& master) {
  std::unordered_map<i64, i64> debuts;
  for (const SqliteRow row : master_rows(master, "single_mode_program")) {
    const auto group = sqlite_row_try_int(row, "program_group");
    const auto id = sqlite_row_try_int(row, "id");
    // An empty optional never equals the constant, so an unreadable grade rate drops the row as
    // well. If a group has several debuts, the last row wins.
    if (group && id && sqlite_row_try_int(row, "grade_rate_id") == kDebutGradeRate) {
      debuts[*group] = *id;
    }
  }
  return debuts;
}

std::unordered_map<i64, i64> debuts_by_chara(const MasterTables& master) {
  const auto by_group = debuts_by_group(master);
  std::unordered_map<i64, i64> debuts;
  for (const SqliteRow row : master_rows(master, "single_mode_chara_program")) {
    const auto chara_id = sqlite_row_try_int(row, "chara_id");
    const auto first = sqlite_row_try_int(row, "program_group");
    const auto second = sqlite_row_try_int(row, "program_group_2");
    if (!chara_id || !first || !second) continue;
    // The second group is tried last and overwrites the first: if groups 5 and 7 both have a
    // debut, the one of 7 is kept. A group without a debut changes nothing.
    for (const i64 group : {*first, *second}) {
      if (group != 0 && by_group.contains(group)) debuts[*chara_id] = by_group.at(group);
    }
  }
  return debuts;
}

std::map<i64, std::vector<i64>> program_groups_by_chara(const MasterTables& master) {
  std::map<i64, std::vector<i64>> groups;
  for (const SqliteRow row : master_rows(master, "single_mode_chara_program")) {
    // A row counts only if it has a second group, yet it is the first group that gets listed.
    if (sqlite_row_int(row, "program_group_2") == 0) continue;
    groups[sqlite_row_int(row, "chara_id")].push_back(sqlite_row_int(row, "program_group"));
  }
  // Makes each list independent of table order; repeated groups stay.
  for (auto& [chara_id, list] : groups) std::ranges::sort(list);
  return groups;
}

std::map<i64, DynObject> variants_and_bases(const MasterTables& master) {
  std::map<i64, DynObject> programs;
  std::set<i64> bases;
  for (const SqliteRow row : master_rows(master, "single_mode_program")) {
    const i64 base = sqlite_row_int(row, "base_program_id");
    const i64 id = sqlite_row_int(row, "id");
    programs[id] = DynObject{{"base", base},
                             {"group", sqlite_row_int(row, "program_group")},
                             {"permission", sqlite_row_int(row, "race_permission")}};
    if (base != 0) bases.insert(base);
  }
  // This must wait until all rows are read, since a base may stand before or after its variants.
  // If program 10 has base 3, both stay; program 4, with base 0 and no variant of its own, goes.
  std::erase_if(programs, [&](const auto& program) {
    return !program.second["base"].truthy() && !bases.contains(program.first);
  });
  return programs;
}

}  // namespace

DynObject debut_races_build(const MasterTables& master) {
  const auto by_chara = debuts_by_chara(master);
  std::map<i64, i64> debuts;
  for (const SqliteRow row : master_rows(master, "card_data")) {
    // An unreadable id becomes 0, which the test below rejects.
    const i64 card_id = sqlite_row_try_int(row, "id").value_or(0);
    const auto chara_id = sqlite_row_try_int(row, "chara_id");
    const i64* program_id = chara_id ? find_in(by_chara, *chara_id) : nullptr;
    if (card_id != 0 && program_id) debuts[card_id] = *program_id;
  }
  return int_map_to_object(std::move(debuts));
}

DynObject chara_program_build(const MasterTables& master) {
  auto groups = program_groups_by_chara(master);
  auto programs = variants_and_bases(master);
  if (groups.empty() || programs.empty()) return {};
  return {{"chara_groups", int_map_to_object(std::move(groups))},
          {"programs", int_map_to_object(std::move(programs))}};
}

}  // namespace velmor::data
