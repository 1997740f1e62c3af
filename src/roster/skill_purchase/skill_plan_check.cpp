/*
 * Applies the preset's block lists to skill ids by comparing name keys, so one listed name covers
 * every skill in the table whose name gives the same key. One function gathers all blocked ids;
 * the other walks a plan and stops at the first id that fails.
 */
#include "roster/skill_purchase/skill_plan_check.h"

#include <fmt/core.h>

#include <algorithm>

#include "roster/skills/career_skills.h"
#include "roster/skills/learn_lists.h"

namespace velmor::roster {

std::vector<i64> preset_blocked_skill_ids(const SkillData& skills, const DynValue& preset) {
  const SkillNameSet blocked = skill_block_lists(skills, preset);
  std::vector<i64> ids;
  if (blocked.empty()) return ids;
  for (const i64 id : skills.table.ids()) {
    if (blocked.contains(skill_name_key_keep_double(skills.table[id].name))) ids.push_back(id);
  }
  // Equal ids must lie side by side, because unique drops only adjacent repeats.
  std::ranges::sort(ids);
  const auto repeats = std::ranges::unique(ids);
  ids.erase(repeats.begin(), repeats.end());
  return ids;
}

std::optional<std::string> engine_skill_plan_check(const SkillData& skills, const SkillIds& refused,
                                                   const DynValue& chara_info,
                                                   const DynValue& preset,
                                                   std::span<const i64> skill_ids) {
  const SkillIds shop = skill_shop_set(skills, chara_info);
  const SkillNameSet blocked = skill_block_lists(skills, preset);
  for (const i64 id : skill_ids) {
    const std::string name = skill_name_or_id(skills.table, id);
    // The shop is asked first, so an id that is both unsold and banned is reported as not in the
    // shop.
    if (!shop.contains(id)) return fmt::format("{} is not in this career's skill shop now", name);
    if (blocked.contains(skill_name_key_keep_double(name))) {
      return fmt::format("{} is banned by the preset", name);
    }
    if (refused.contains(id)) return fmt::format("the game refused {} this career", name);
  }
  return std::nullopt;
}

}  // namespace velmor::roster
