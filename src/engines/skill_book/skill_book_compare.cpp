/*
 * Checks a parsed skill book against a master database and gathers one readable line per
 * difference, in the order skills, own skills, evolutions, conditions. For the first three it
 * compares the row counts and then looks up each master row in the book; conditions are compared
 * by count alone. A query that fails ends the comparison with its failure, so an empty list is
 * returned only when all queries have run.
 */
#include <algorithm>
#include <unordered_map>

#include <fmt/ranges.h>
#include "engines/skill_book/skill_book_build.h"

namespace velmor::engines {
namespace {

std::string row_list(const IntRow& row) { return fmt::format("[{}]", fmt::join(row, ", ")); }

// Columns 5 to 10 hold the ability types, so the row needs at least 11 cells, which compare_skills
// makes sure of first. The result has no zeros or repeats and is ascending, as in the builder's
// text.
std::vector<i64> master_abilities(const IntRow& row) {
  std::vector<i64> out(row.begin() + 5, row.begin() + 11);
  std::erase(out, 0);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The stored order is kept, so this equals master_abilities only when the book holds its types
// ascending and without repeats.
std::vector<i64> book_abilities(const SkillBookSkill& s) {
  std::vector<i64> out;
  for (const auto type : s.ability_types) {
    if (type != 0) out.push_back(type);
  }
  return out;
}

void compare_skills(const std::vector<IntRow>& rows, const std::unordered_map<i64, i64>& need,
                    const SkillBook& book, std::vector<std::string>& differences) {
  if (rows.size() != book.skills.size()) {
    differences.push_back(
        fmt::format("skills: master {} book {}", rows.size(), book.skills.size()));
  }
  for (const IntRow& row : rows) {
    if (row.size() < 11) continue;
    const i32 index = book.index_of(row[0]);
    if (index < 0) {
      differences.push_back(fmt::format("skill {} missing", row[0]));
      continue;
    }
    const SkillBookSkill& s = book.skills[static_cast<std::size_t>(index)];
    const auto price = need.find(row[0]);
    // A missing price counts as 0, the same value the builder writes for it.
    const i64 master_need = price == need.end() ? 0 : price->second;
    const auto book_types = book_abilities(s);
    // Only what the two queries supply is compared; the running style and distance pairs, the
    // lower tier and the race value are not part of it.
    if (s.rarity != row[1] || s.group_id != row[2] || s.group_rate != row[3] ||
        s.grade_value != row[4] || s.need_skill_point != master_need ||
        book_types != master_abilities(row)) {
      // The master side is printed as the raw row: all six ability columns with their zeros, and
      // no price.
      differences.push_back(fmt::format("skill {}: book ({}, {}, {}, {}, {}, [{}]) master {}",
                                        row[0], s.rarity, s.group_id, s.group_rate, s.grade_value,
                                        s.need_skill_point, fmt::join(book_types, ", "),
                                        row_list(row)));
    }
  }
}

// The binary search needs own_skills ordered by card. From the card's first entry the loop walks
// on until the card changes, and a card without entries gives false at once. Each skill_index must
// be a valid position in skills.
bool own_row_present(const SkillBook& book, const IntRow& row) {
  const auto first =
      std::lower_bound(book.own_skills.begin(), book.own_skills.end(), row[0],
                       [](const SkillBookOwnSkill& own, i64 card) { return own.card_id < card; });
  for (auto at = first; at != book.own_skills.end() && at->card_id == row[0]; ++at) {
    if (book.skills[at->skill_index].id == row[1] && at->need_rank == row[2]) return true;
  }
  return false;
}

}  // namespace

Outcome<std::vector<std::string>> skill_book_compare(const MasterDb& db, const SkillBook& book) {
  std::vector<std::string> differences;
  auto skills = mdb_query_int_rows(
      db,
      "SELECT id, rarity, group_id, group_rate, grade_value, ability_type_1_1, ability_type_1_2, "
      "ability_type_1_3, ability_type_2_1, ability_type_2_2, ability_type_2_3 FROM skill_data "
      "ORDER BY id");
  if (!skills.ok()) return skills.failure();
  auto need_rows =
      mdb_query_int_rows(db, "SELECT id, need_skill_point FROM single_mode_skill_need_point");
  if (!need_rows.ok()) return need_rows.failure();
  std::unordered_map<i64, i64> need;
  for (const IntRow& row : *need_rows) {
    if (row.size() >= 2) need[row[0]] = row[1];
  }
  compare_skills(*skills, need, book, differences);

  auto own = mdb_query_int_rows(
      db, "SELECT available_skill_set_id, skill_id, need_rank FROM available_skill_set");
  if (!own.ok()) return own.failure();
  if (own->size() != book.own_skills.size()) {
    differences.push_back(
        fmt::format("own skill set rows: master {} book {}", own->size(), book.own_skills.size()));
  }
  for (const IntRow& row : *own) {
    // The width is tested first, because own_row_present reads three cells.
    if (row.size() >= 3 && !own_row_present(book, row)) {
      differences.push_back(fmt::format("own skill set {} missing", row_list(row)));
    }
  }

  auto upgrades = mdb_query_int_rows(db, "SELECT id, card_id, rank FROM skill_upgrade_description");
  if (!upgrades.ok()) return upgrades.failure();
  // An upgrade that the builder left without an E line counts as a difference here.
  if (upgrades->size() != book.evolutions.size()) {
    differences.push_back(
        fmt::format("evolutions: master {} book {}", upgrades->size(), book.evolutions.size()));
  }
  for (const IntRow& row : *upgrades) {
    if (row.size() < 3) continue;
    // The upgrade's id is matched against the id of the evolved skill, in keeping with the
    // builder's rule that the two are equal. Card and rank must agree as well.
    const bool present = std::any_of(book.evolutions.begin(), book.evolutions.end(),
                                     [&](const SkillBookEvolution& e) {
                                       return book.skills[e.evolved_index].id == row[0] &&
                                              e.card_id == row[1] && e.rank == row[2];
                                     });
    if (!present) differences.push_back(fmt::format("evolution {} missing", row_list(row)));
  }

  auto conditions = mdb_query_scalar(db, "SELECT COUNT(*) FROM skill_upgrade_condition");
  if (!conditions.ok()) return conditions.failure();
  // Equal counts pass even if the contents of the conditions differ.
  if (static_cast<std::size_t>(*conditions) != book.conditions.size()) {
    differences.push_back(
        fmt::format("conditions: master {} book {}", *conditions, book.conditions.size()));
  }
  return differences;
}

}  // namespace velmor::engines
