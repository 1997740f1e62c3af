/*
 * Queries the skill table twice and derives compact facts from its columns: a bit mask per skill,
 * and per running style a list of skill groups. Conditions are not parsed as expressions; both
 * readers search their text for a key followed by a digit. A failed query is handed back as the
 * result.
 */
#include "engines/gm_world/skill_traits.h"

#include <algorithm>
#include <string>

namespace velmor::engines {
namespace {

constexpr int kStyles = 4;

// Whole numbers are turned into text too, so a tag column holding the single number 201 reads like
// the text "201". Other kinds of value and missing columns give an empty text.
std::string text_of(const SqlRow& row, std::size_t column) {
  if (column >= row.size()) return {};
  if (const auto* text = std::get_if<std::string>(&row[column])) return *text;
  if (const auto* number = std::get_if<i64>(&row[column])) return std::to_string(*number);
  return {};
}

i64 int_of(const SqlRow& row, std::size_t column) {
  return column < row.size() ? sql_value_to_i64(row[column]) : 0;
}

bool names(const std::string& condition, std::string_view key, int digit) {
  return condition.find(std::string(key) + std::to_string(digit)) != std::string::npos;
}

u16 ability_bits(i64 type) {
  switch (type) {
    case 22:
    case 27: return skill_trait::velocity;
    case 31: return skill_trait::acceleration;
    case 9: return skill_trait::recovery;
    case 28: return skill_trait::navigation;
    default: return 0;
  }
}

}  // namespace

Outcome<std::unordered_map<i64, u16>> skill_trait_flags_read(const MasterDb& db) {
  auto rows = mdb_query_rows(db,
                             "SELECT id, ability_type_1_1, ability_type_1_2, ability_type_1_3, "
                             "ability_type_2_1, ability_type_2_2, ability_type_2_3, condition_1, "
                             "condition_2, tag_id FROM skill_data");
  if (!rows.ok()) return rows.failure();
  std::unordered_map<i64, u16> flags;
  for (const SqlRow& row : *rows) {
    u16 bits = 0;
    for (std::size_t c = 1; c <= 6; ++c)
      bits = static_cast<u16>(bits | ability_bits(int_of(row, c)));
    // The separator keeps a match from running across the two conditions, since no key searched
    // for contains it.
    const std::string condition = text_of(row, 7) + "&" + text_of(row, 8);
    for (int s = 1; s <= kStyles; ++s) {
      if (names(condition, "running_style==", s)) {
        bits = static_cast<u16>(bits | (skill_trait::first_style << (s - 1)));
      }
    }
    const std::string tags = text_of(row, 9);
    std::size_t start = 0;
    while (start <= tags.size()) {
      // Tags are split at "/" and compared whole. For "201/403" the first sets first_tag and the
      // second sets nothing. At the last tag end is the text's length, so start passes it and the
      // loop stops.
      const auto end = std::min(tags.find('/', start), tags.size());
      const std::string_view tag = std::string_view(tags).substr(start, end - start);
      for (int k = 1; k <= 4; ++k) {
        if (tag == "20" + std::to_string(k)) {
          bits = static_cast<u16>(bits | (skill_trait::first_tag << (k - 1)));
        }
      }
      start = end + 1;
    }
    // Stored even when no bit is set, so a skill that was read can be told from an unknown id.
    flags[int_of(row, 0)] = bits;
  }
  return flags;
}

Outcome<StyleSkillGroups> style_skill_groups_read(const MasterDb& db) {
  auto rows = mdb_query_rows(
      db, "SELECT group_id, condition_1 FROM skill_data WHERE rarity = 1 ORDER BY group_id");
  if (!rows.ok()) return rows.failure();
  StyleSkillGroups groups(kStyles);
  for (const SqlRow& row : *rows) {
    if (row.size() < 2) continue;
    const i64 group = int_of(row, 0);
    const std::string condition = text_of(row, 1);
    i64 distance = 0;
    // The lowest distance named wins, and 0 means that none is named.
    for (int k = 1; k <= 4 && distance == 0; ++k) {
      if (names(condition, "distance_type==", k)) distance = k;
    }
    for (int s = 1; s <= kStyles; ++s) {
      if (!names(condition, "running_style==", s)) continue;
      auto& list = groups[static_cast<std::size_t>(s - 1)];
      // A group has one row per skill, so it can come up again; the distance of its first matching
      // row is kept. A condition naming two styles puts the group in both lists.
      const bool listed = std::any_of(list.begin(), list.end(),
                                      [&](const auto& entry) { return entry.first == group; });
      if (!listed) list.emplace_back(group, distance);
    }
  }
  return groups;
}

}  // namespace velmor::engines
