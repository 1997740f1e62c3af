// A hint names only a skill group and a rarity. This works out which skill it stands for, what has
// to be bought with it, what that costs and how urgent it is.
#pragma once

#include <map>
#include <string_view>
#include <utility>

#include "roster/skills/career_skills.h"
#include "roster/skills/learn_lists.h"
#include "roster/skills/skill_entry.h"

namespace velmor::roster {

// The trainee's discounts.
class HintTable {
 public:
  HintTable() = default;
  explicit HintTable(const DynValue& chara_info);

  // The price of the entry's skill at the entry's hint level, and of its bundle at theirs.
  i64 price_with_bundle(const SkillTable& table, const SkillEntry& entry) const;

 private:
  std::map<std::pair<i64, i64>, i64> level_by_group_and_rarity_;
  i64 extra_discount_ = 0;
};

// What holds for all hints of one choice.
struct TipContext {
  const SkillTable& table;
  const SkillIds& learned;
  // Failed this turn, or refused by the game.
  const SkillIds& held_back;
  LearnLists lists;
  SkillNameSet blocked;
  HintTable hints;
  bool skip_double_circle_unless_high_hint = false;

  bool is_blocked(i64 skill_id) const { return skill_name_in_set(table[skill_id].name, blocked); }
};

struct TipResolution {
  SkillEntry entry;
  // Empty when the entry can be bought.
  std::string_view skip_reason;
};

TipResolution skill_priority_rules(const TipContext& context, const SkillHint& hint);

DynValue tip_resolution_json(const TipResolution& resolution);

}  // namespace velmor::roster
