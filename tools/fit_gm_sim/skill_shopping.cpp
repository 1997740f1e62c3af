/*
 * Works out which skills the trainee can buy from a reply and turns a chosen purchase into a
 * request. skill_purchases_on_offer reads her learned skills, points and hints from the reply and
 * matches them with the skill book; skill_purchase_request takes one of the lists it returns.
 */
#include "fit_gm_sim/skill_shopping.h"

#include <algorithm>
#include <set>

#include "core/ranges.h"

namespace velmor::fit {
namespace {

// Ids below are the trainees' own unique skills, which are never sold.
constexpr i64 kFirstSoldSkill = 200000;
constexpr i64 kEvolvedSkills = 100000000;

// The upper bound is exclusive, and a skill without a price does not count as sold.
bool sold(const engines::SkillBookSkill& skill) {
  return skill.id >= kFirstSoldSkill && skill.id < kEvolvedSkills && skill.need_skill_point > 0;
}

// The (group, rarity) pairs the reply shows hinted.
std::set<std::pair<i64, i64>> hinted_pairs(const DynValue& chara) {
  std::set<std::pair<i64, i64>> pairs;
  for (const DynValue& tip : chara["skill_tips_array"].items()) {
    if (tip["level"].as_int().value_or(0) <= 0) continue;
    pairs.emplace(tip["group_id"].as_int().value_or(0), tip["rarity"].as_int().value_or(0));
  }
  return pairs;
}

}  // namespace

// Each purchase is checked against her full points on its own. With 300 points, two offers of 200
// are both listed, though only one can be paid for, so the offers must be worked out anew after
// buying.
std::vector<std::vector<i64>> skill_purchases_on_offer(const DynValue& data,
                                                       const engines::SkillBook& book) {
  const DynValue& chara = data["chara_info"];
  std::vector<i64> learned;
  for (const DynValue& skill : chara["skill_array"].items()) {
    learned.push_back(skill["skill_id"].as_int().value_or(0));
  }
  const i64 points = chara["skill_point"].as_int().value_or(0);
  const i64 card = chara["card_id"].as_int().value_or(0);
  const i64 talent = chara["talent_level"].as_int().value_or(0);
  const std::set<std::pair<i64, i64>> hinted = hinted_pairs(chara);
  std::set<i64> own;
  for (const engines::SkillBookOwnSkill& row : book.own_skills) {
    // Her card's own skills need no hint, but only those her talent level has reached are open.
    if (row.card_id == card && row.need_rank <= talent) own.insert(book.skills[row.skill_index].id);
  }
  std::vector<std::vector<i64>> purchases;
  for (const engines::SkillBookSkill& skill : book.skills) {
    if (!sold(skill) || contains(learned, skill.id)) continue;
    if (!hinted.contains({skill.group_id, skill.rarity}) && !own.contains(skill.id)) continue;
    std::vector<i64> purchase;
    i64 price = skill.need_skill_point;
    if (skill.lower_index >= 0) {
      const engines::SkillBookSkill& plain =
          book.skills[static_cast<std::size_t>(skill.lower_index)];
      // An unlearned lower skill is bought along and paid for: 180 on top of a lower one at 160
      // costs 340, which 300 points do not cover. Once the lower one is learned, 180 is enough.
      if (!contains(learned, plain.id)) {
        purchase.push_back(plain.id);
        price += plain.need_skill_point;
      }
    }
    // The skill goes last, after the lower one it builds on; the request keeps this order.
    purchase.push_back(skill.id);
    if (price <= points) purchases.push_back(std::move(purchase));
  }
  return purchases;
}

DynObject skill_purchase_request(const std::vector<i64>& purchase) {
  DynArray orders;
  for (const i64 id : purchase) orders.push_back(DynObject{{"skill_id", id}, {"level", 1}});
  return DynObject{{"gain_skill_info_array", std::move(orders)}};
}

}  // namespace velmor::fit
