/*
 * Prices a set of skill ids and, when it is accepted, buys it. skill_set_cost runs its checks in a
 * fixed order and returns the first refusal or the total, changing nothing; skill_set_buy calls it
 * with the trainee's points as the budget and writes to SimSkills after acceptance. Ids are turned
 * into book indices, and tiers are linked through lower_index, a chain that a negative index ends.
 */
#include "engines/simulator/skill_set_purchase.h"

#include <algorithm>
#include <vector>

#include "core/ranges.h"

namespace velmor::engines {
namespace {

SkillSetCheck refuse(SkillSetCode code, i64 a = 0, i64 b = 0) { return {code, {a, b}}; }

const SkillBookSkill& at(const SkillBook& book, i32 index) {
  return book.skills[static_cast<std::size_t>(index)];
}

// True when `index` lies anywhere down the chain of some skill of the set.
bool lower_tier_of_set(const SkillBook& book, const std::vector<i32>& set, i32 index) {
  return std::any_of(set.begin(), set.end(), [&](i32 top) {
    for (i32 j = at(book, top).lower_index; j >= 0; j = at(book, j).lower_index) {
      if (j == index) return true;
    }
    return false;
  });
}

// Flags past the end of the list read as not learned, so an empty list works before the first
// purchase.
bool learned(const SimSkills& skills, i32 index) {
  const auto i = static_cast<std::size_t>(index);
  return i < skills.learned.size() && skills.learned[i] != 0;
}

}  // namespace

SkillSetCheck skill_set_cost(const SimSkills& skills, const SkillBook& book,
                             const SkillTrainee& trainee, std::span<const i64> ids, i64 budget) {
  if (ids.size() > kMaxSkillSet) return refuse(SkillSetCode::too_many_ids);
  // Unknown and repeated ids are told before anything else is looked at.
  std::vector<i32> set;
  set.reserve(ids.size());
  for (const i64 id : ids) {
    const i32 index = book.index_of(id);
    if (index < 0) return refuse(SkillSetCode::unknown_id, id);
    if (contains(set, index)) return refuse(SkillSetCode::repeated_id, id);
    set.push_back(index);
  }
  i64 total = 0;
  for (const i32 k : set) {
    const SkillBookSkill& skill = at(book, k);
    if (!skill_ever_buyable(skill)) return refuse(SkillSetCode::never_buyable, skill.id);
    if (learned(skills, k)) return refuse(SkillSetCode::already_learned, skill.id);
    if (skill_disabled(skills, k)) return refuse(SkillSetCode::not_on_offer, skill.id);
    // A lower tier bought with its upper skill needs no hint of its own.
    if (!lower_tier_of_set(book, set, k) && !skill_on_offer(skills, book, trainee, k)) {
      return refuse(SkillSetCode::not_on_offer, skill.id);
    }
    // The direct lower tier has to be learned, in the set, or passed by skill_superseded. Deeper
    // tiers are checked when the loop comes to the lower skill itself.
    if (const i32 j = skill.lower_index; j >= 0 && !learned(skills, j) && !contains(set, j) &&
                                         !skill_superseded(skills.learned, book, j)) {
      return refuse(SkillSetCode::lower_tier_missing, skill.id, at(book, j).id);
    }
    total += skill_price(skills, book, k);
  }
  if (total > budget) return refuse(SkillSetCode::over_budget, total, budget);
  return {SkillSetCode::accepted, {total, 0}};
}

SkillSetCheck skill_set_buy(SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                            std::span<const i64> ids, i64& skill_points) {
  const SkillSetCheck check = skill_set_cost(skills, book, trainee, ids, skill_points);
  if (check.code != SkillSetCode::accepted) return check;
  skill_points -= check.values[0];
  // Both lists may still be short; growing them with zeros keeps the writes below in bounds.
  if (skills.learned.size() < book.skills.size()) skills.learned.resize(book.skills.size(), 0);
  if (skills.slot_bought.size() < book.group_rarities.size()) {
    skills.slot_bought.resize(book.group_rarities.size(), 0);
  }
  for (const i64 id : ids) {
    // No test for a negative index is needed: skill_set_cost has already refused unknown ids.
    const i32 k = book.index_of(id);
    skills.learned[static_cast<std::size_t>(k)] = 1;
    skills.slot_bought[static_cast<std::size_t>(at(book, k).group_rarity_index)] = 1;
  }
  // Whatever the order of the ids, only the top skill of each chain stays learned.
  for (const i64 id : ids) {
    // A second pass, because with an upper skill listed before its lower tier a single pass would
    // clear the lower flag and then set it again. For ids {upper, lower} both are marked first,
    // then the upper clears the lower, which is skipped in its turn.
    const i32 k = book.index_of(id);
    if (!learned(skills, k)) continue;
    for (i32 j = at(book, k).lower_index; j >= 0; j = at(book, j).lower_index) {
      skills.learned[static_cast<std::size_t>(j)] = 0;
    }
  }
  return check;
}

}  // namespace velmor::engines
