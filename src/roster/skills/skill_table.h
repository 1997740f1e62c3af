// The game's skills by id, and the rules of skill groups and prices. A group holds the versions of
// one skill: its white grades, each replacing the one before, and its gold version on top.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

using SkillIds = std::set<i64>;

inline constexpr i64 kWhiteRarity = 1;
inline constexpr i64 kGoldRarity = 2;
// From here on an id is the version of a unique skill that a parent passes on.
inline constexpr i64 kFirstInheritedSkillId = 900'000;

struct Skill {
  std::string name;
  i64 rarity = 0;
  i64 need_skill_point = 0;
  i64 grade_value = 0;  // The rank points that it is worth.
  i64 icon_id = 0;
};

class SkillTable {
 public:
  SkillTable() = default;
  // From the members of skill_data.json. One whose key is no id is skipped.
  explicit SkillTable(const DynObject& rows);

  bool empty() const { return ids_.empty(); }
  // In the order of the file.
  const std::vector<i64>& ids() const { return ids_; }
  bool knows(i64 id) const { return skills_.contains(id); }
  // An unknown id reads as a nameless skill whose numbers are 0.
  const Skill& operator[](i64 id) const;
  // An unknown id is grouped by its digits but the last.
  i64 group_of(i64 id) const;
  // In the order of skill_sort_key.
  const std::vector<i64>& group_members(i64 group) const;

 private:
  void add_row(i64 id, const DynValue& row);
  void build_groups();

  std::vector<i64> ids_;
  std::unordered_map<i64, Skill> skills_;
  std::unordered_map<i64, i64> group_of_;
  std::unordered_map<i64, std::vector<i64>> group_members_;
};

std::string skill_name_or_id(const SkillTable& table, i64 id);

// Lower rarities and lower grades first; what lacks either comes last.
std::array<i64, 4> skill_sort_key(const SkillTable& table, i64 id);
void sort_skill_ids(std::vector<i64>& ids, const SkillTable& table);

// The group's skills of that rarity which are worth rank points, from the lowest grade up.
std::vector<i64> skill_group_members(const SkillTable& table, i64 group, i64 rarity);
// The other skills of the skill's group among those owned.
std::vector<i64> owned_of_same_group(const SkillTable& table, i64 id, const SkillIds& owned);
// Whether the skill itself is held, or a higher grade of the same rarity.
bool skill_is_covered(const SkillTable& table, i64 id, const SkillIds& held);
// The group's next skill of that rarity to buy, or 0.
i64 skill_group_next(const SkillTable& table, i64 group, i64 rarity, const SkillIds& held);
// The lower skills of the group that have to be bought together with this one.
std::vector<i64> bundled_skills(const SkillTable& table, i64 group, i64 id, const SkillIds& held);

// The price at a hint level, never below 1. `extra_discount` is in percentage points on top.
i64 skill_cost(const SkillTable& table, i64 id, i64 hint_level, std::string_view name,
               i64 extra_discount = 0);

}  // namespace velmor::roster
