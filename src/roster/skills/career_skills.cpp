/*
 * Reads a career's state into plain numbers and id sets. The shop is built in layers: the card's
 * unlocked skills less the disabled ones, then the hinted skills, and last the white grades that
 * belong to the golds found by then. The golds must therefore be complete before the whites are
 * looked up.
 */
#include "roster/skills/career_skills.h"

#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_names.h"

namespace velmor::roster {

const DynValue& trainee_info_of(const DynValue& reply) {
  return py_or(reply["data"]["chara_info"], reply["data"]["single_mode_chara_light"]);
}

std::optional<i64> career_skill_points(const DynValue& state) {
  const DynValue* points = trainee_info_of(state).find("skill_point");
  return points ? data::py_int_or_zero_opt(*points) : std::nullopt;
}

SkillIds learned_skill_ids(const DynValue& chara_info) {
  SkillIds ids;
  for (const DynValue& skill : chara_info["skill_array"].items()) {
    if (const i64 id = quiet_int(skill["skill_id"])) ids.insert(id);
  }
  return ids;
}

SkillHint skill_hint_read(const DynValue& tip) {
  return {quiet_int(tip["group_id"]), quiet_int(tip["rarity"]), quiet_int(tip["level"])};
}

std::vector<SkillHint> skill_hints_of(const DynValue& chara_info) {
  std::vector<SkillHint> hints;
  for (const DynValue& tip : chara_info["skill_tips_array"].items()) {
    hints.push_back(skill_hint_read(tip));
  }
  return hints;
}

SkillIds card_shop_skills(const SkillData& skills, const DynValue& chara_info) {
  const i64 potential = quiet_int(chara_info["talent_level"]);
  SkillIds shop;
  for (const auto& [id, level] : skills.card_skills(quiet_int(chara_info["card_id"]))) {
    if (level <= potential) shop.insert(id);
  }
  for (const DynValue& disabled : chara_info["disable_skill_id_array"].items()) {
    // The list may hold bare ids or objects with a "skill_id". Only the card's own skills are
    // thinned out here; a hint can still put the same skill into the shop set.
    shop.erase(quiet_int(disabled.is_object() ? disabled["skill_id"] : disabled));
  }
  return shop;
}

SkillIds skill_shop_set(const SkillData& skills, const DynValue& chara_info) {
  const SkillTable& table = skills.table;
  SkillIds shop = card_shop_skills(skills, chara_info);
  for (const SkillHint& hint : skill_hints_of(chara_info)) {
    for (const i64 id : table.group_members(hint.group_id)) {
      const Skill& skill = table[id];
      const bool harmful =
          skill.grade_value < 0 || skill_name_last_mark(skill.name) == SkillGradeMark::Cross;
      // A hint opens only its own rarity within the group, and never a skill with a negative grade
      // value or a cross mark.
      if (skill.rarity == hint.rarity && !harmful) shop.insert(id);
    }
  }
  // The white grades are gathered apart, so that the loop does not walk a set that it is adding
  // to.
  SkillIds whites;
  for (const i64 id : shop) {
    if (table[id].rarity != kGoldRarity) continue;
    const auto grades = skill_group_members(table, table.group_of(id), kWhiteRarity);
    whites.insert(grades.begin(), grades.end());
  }
  shop.merge(whites);
  return shop;
}

}  // namespace velmor::roster
