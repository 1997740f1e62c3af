/*
 * Turns raw rows of skill data into lookup tables and answers questions of grouping, order and
 * price from them. The constructor stores all rows first and builds the groups afterwards, since
 * what a group keeps and how it is sorted depend on its other members. The free functions work on
 * the finished table through its public lookups: skill_group_members gives the chain of grades,
 * skill_is_covered looks upward in it, and skill_group_next and bundled_skills use both to tell
 * what is still to be bought. Held and owned skills come from the caller; the table keeps none.
 */
#include "roster/skills/skill_table.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/skills/skill_names.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("skills");

// Shorter ids carry no group in their digits, and are stand-ins where a group has longer ones.
constexpr i64 kFirstGroupedId = 100'000;

// Percent off, indexed by hint level, so the last index has to equal kTopHintLevel.
constexpr i64 kDiscountByHintLevel[] = {0, 10, 20, 30, 35, 40};
constexpr i64 kTopHintLevel = 5;
// What a skill without a listed price is taken to cost.
constexpr i64 kCirclePrice = 130;
constexpr i64 kWhitePrice = 160;
constexpr i64 kRarePrice = 200;

i64 base_price(const Skill& skill, i64 id, std::string_view name) {
  if (skill.need_skill_point != 0) return skill.need_skill_point;
  // The mark is tested before id and rarity, so a gold skill with a circle and no listed price
  // counts as 130, not 200.
  if (skill_name_holds_mark(name, SkillGradeMark::Circle)) return kCirclePrice;
  return id >= kFirstInheritedSkillId || skill.rarity >= kGoldRarity ? kRarePrice : kWhitePrice;
}

}  // namespace

SkillTable::SkillTable(const DynObject& rows) {
  for (const auto& [key, row] : rows) {
    if (const auto id = parse_plain_int(str_trim(key))) {
      add_row(*id, row);
    } else {
      kLog.warn("skill data: skipped the row {}, which is no skill id", py_str_repr(key));
    }
  }
  build_groups();
}

void SkillTable::add_row(i64 id, const DynValue& row) {
  // Has to come before skills_[id], which makes the id known. A repeated id keeps its first place
  // in ids_.
  if (!knows(id)) ids_.push_back(id);
  Skill& skill = skills_[id];
  if (!row.is_object()) {
    // A bare value serves as the name alone; the group is then derived from the id in
    // build_groups.
    skill.name = py_str(row);
    return;
  }
  skill = {.name = py_str_or(row["name"], std::to_string(id)),
           .rarity = quiet_int(row["rarity"]),
           .need_skill_point = quiet_int(row["need_skill_point"]),
           .grade_value = quiet_int(row["grade_value"]),
           .icon_id = quiet_int(row["icon_id"])};
  // A group of 0 is not recorded, which leaves the choice to build_groups.
  if (const i64 group = quiet_int(row["group_id"])) group_of_[id] = group;
}

void SkillTable::build_groups() {
  const auto is_short = [](i64 id) { return id < kFirstGroupedId; };
  for (const i64 id : ids_) {
    // emplace leaves a group given by the row alone and otherwise derives one: 200123 goes to
    // group 20012, while the short id 4321 forms group 4321.
    const i64 group = group_of_.emplace(id, is_short(id) ? id : id / 10).first->second;
    group_members_[group].push_back(id);
  }
  for (auto& [group, members] : group_members_) {
    // Short ids go only when a longer one shares the group, so a group of nothing but short ids
    // keeps them. A dropped id still gets this group from group_of.
    if (!std::ranges::all_of(members, is_short)) std::erase_if(members, is_short);
    sort_skill_ids(members, *this);
  }
}

const Skill& SkillTable::operator[](i64 id) const {
  static const Skill kUnknown;
  const Skill* skill = find_in(skills_, id);
  return skill ? *skill : kUnknown;
}

i64 SkillTable::group_of(i64 id) const { return value_or(group_of_, id, floor_div(id, 10)); }

const std::vector<i64>& SkillTable::group_members(i64 group) const {
  static const std::vector<i64> kNone;
  const auto* members = find_in(group_members_, group);
  return members ? *members : kNone;
}

std::string skill_name_or_id(const SkillTable& table, i64 id) {
  return table.knows(id) ? table[id].name : std::to_string(id);
}

// Compared from left to right, with the id as the last tie-break. At rarity 1, a grade value of
// 217 gives {1, 0, 217, id}, and one of 0 gives {1, 1, 999999, id}.
std::array<i64, 4> skill_sort_key(const SkillTable& table, i64 id) {
  constexpr i64 kNoRarity = 99;
  constexpr i64 kNoGrade = 999'999;
  const Skill& skill = table[id];
  const bool graded = skill.grade_value > 0;
  return {skill.rarity == 0 ? kNoRarity : skill.rarity, graded ? 0 : 1,
          graded ? skill.grade_value : kNoGrade, id};
}

void sort_skill_ids(std::vector<i64>& ids, const SkillTable& table) {
  std::ranges::sort(ids, {}, [&](i64 id) { return skill_sort_key(table, id); });
}

std::vector<i64> skill_group_members(const SkillTable& table, i64 group, i64 rarity) {
  std::vector<i64> members;
  for (const i64 id : table.group_members(group)) {
    if (table[id].rarity == rarity && table[id].grade_value > 0) members.push_back(id);
  }
  return members;
}

std::vector<i64> owned_of_same_group(const SkillTable& table, i64 id, const SkillIds& owned) {
  std::vector<i64> same;
  for (const i64 other : owned) {
    if (other != id && table.group_of(other) == table.group_of(id)) same.push_back(other);
  }
  return same;
}

bool skill_is_covered(const SkillTable& table, i64 id, const SkillIds& held) {
  if (held.contains(id)) return true;
  const auto chain = skill_group_members(table, table.group_of(id), table[id].rarity);
  // The chain rises by grade, so the search from the skill's own place onward meets only the
  // higher ones. An ungraded skill is not in the chain: find gives the end, the range is empty,
  // and only holding the skill itself covers it.
  return std::any_of(std::ranges::find(chain, id), chain.end(),
                     [&](i64 higher) { return held.contains(higher); });
}

i64 skill_group_next(const SkillTable& table, i64 group, i64 rarity, const SkillIds& held) {
  const bool has_chain = !skill_group_members(table, group, rarity).empty();
  // Where graded skills exist, ungraded ones are passed over; where none do, a grade value of 0 is
  // enough, so such a group can still offer something.
  const i64 lowest_grade = has_chain ? 1 : 0;
  for (const i64 id : table.group_members(group)) {
    const bool fits = table[id].rarity == rarity && table[id].grade_value >= lowest_grade;
    if (fits && !skill_is_covered(table, id, held)) return id;
  }
  return 0;
}

std::vector<i64> bundled_skills(const SkillTable& table, i64 group, i64 id, const SkillIds& held) {
  std::vector<i64> whites = skill_group_members(table, group, kWhiteRarity);
  // A gold skill needs every white grade, any other skill only the first.
  if (table[id].rarity != kGoldRarity && !whites.empty()) whites.resize(1);
  // Done after the cut to one white: if the first is covered already, nothing is left to bundle,
  // and the second does not move up into its place.
  std::erase_if(whites,
                [&](i64 white) { return white == id || skill_is_covered(table, white, held); });
  return whites;
}

i64 skill_cost(const SkillTable& table, i64 id, i64 hint_level, std::string_view name,
               i64 extra_discount) {
  // The clamp keeps the index inside the table for hint levels below 0 or above 5.
  const i64 discount = kDiscountByHintLevel[std::clamp<i64>(hint_level, 0, kTopHintLevel)];
  // The discounts are added before one division that drops the fraction: hint level 3 and 5 extra
  // points on 130 give 65 * 130 / 100 = 84.
  return std::max<i64>(1,
                       (100 - discount - extra_discount) * base_price(table[id], id, name) / 100);
}

}  // namespace velmor::roster
