/*
 * Answers what a skill costs, what it is worth to this trainee and whether it can be bought, and
 * adds up the career's evaluation score. Skills are addressed by their index in the book, and
 * SimSkills holds what the trainee has learned, been hinted or had disabled under the same
 * numbering. skill_offer joins the pieces: it checks availability, then prices and values the
 * skill together with the lower tiers beneath it. Most lookups take an index without a range
 * check, so callers must pass one that is in the book.
 */
#include "engines/simulator/skill_lookups.h"

#include <algorithm>

#include "core/ranges.h"

namespace velmor::engines {
namespace {

constexpr i64 kOwnSkillEnd = 200000;
// Ids from 900000 to 999999 keep their grade value as it is, whatever the trainee's aptitudes.
constexpr i64 kPlainGradeBegin = 900000;
constexpr i64 kPlainGradeEnd = 1000000;
constexpr i64 kBuyableTop = 99999999;
constexpr i64 kGoldRarity = 2;
constexpr i64 kDiscountCondition = 7;
// Percent off the price, by hint level 0 to 5.
constexpr std::array<i64, 6> kHintDiscount = {0, 10, 20, 30, 35, 40};

// Tenths by aptitude grade: G 7, F-D 8, C-B 9, A-S 11.
i64 aptitude_tenths(i64 grade) {
  if (grade >= 7) return 11;
  if (grade >= 5) return 9;
  if (grade >= 2) return 8;
  return 7;
}

// floor((v * m + 5) / 10), toward minus infinity also for a negative grade.
i64 scaled(i64 v, i64 tenths) {
  // The 5 rounds halves up. For v = -10 and 9 tenths, n is -85 and the result is -9, where plain
  // division would cut it to -8.
  const i64 n = v * tenths + 5;
  return n >= 0 ? n / 10 : -((-n + 9) / 10);
}

bool learned_at(std::span<const u8> learned, i32 index) {
  // An index below 0 or past the end of the list counts as not learned, as the list may be shorter
  // than the book.
  return index >= 0 && static_cast<std::size_t>(index) < learned.size() &&
         learned[static_cast<std::size_t>(index)] != 0;
}

}  // namespace

SkillTrainee skill_trainee(const SimSnapshot& s) {
  // The order of both aptitude lists matters: skill_value picks entries by running style minus 1
  // and distance type minus 1.
  return {s.card_id,
          s.talent_level,
          s.rarity,
          {s.proper_running_style_nige, s.proper_running_style_senko, s.proper_running_style_sashi,
           s.proper_running_style_oikomi},
          {s.proper_distance_short, s.proper_distance_mile, s.proper_distance_middle,
           s.proper_distance_long}};
}

bool skill_discount_held(const SimSnapshot& snapshot) {
  return contains(snapshot.chara_effect_ids, kDiscountCondition);
}

i64 hinted_price(i64 need_skill_point, i64 hint_level, bool discount) {
  // The condition's 10 points and the hint's percentage are added, not multiplied. A price of 180
  // at hint level 3 is 180 * 70 / 100 = 126, and with the discount 180 * 60 / 100 = 108. Fractions
  // are cut off.
  const i64 base = discount ? 90 : 100;
  const i64 off = kHintDiscount[static_cast<std::size_t>(std::clamp<i64>(hint_level, 0, 5))];
  return std::max<i64>(need_skill_point, 0) * (base - off) / 100;
}

i64 skill_price(const SimSkills& skills, const SkillBook& book, i32 index) {
  const SkillBookSkill& k = book.skills[static_cast<std::size_t>(index)];
  // A negative pair index becomes a huge unsigned value, fails the range test and so reads as hint
  // level 0.
  const auto pair = static_cast<std::size_t>(k.group_rarity_index);
  const i64 hint = pair < skills.hint_levels.size() ? skills.hint_levels[pair] : 0;
  return hinted_price(k.need_skill_point, hint, skills.discount);
}

i64 skill_value(std::span<const SkillBookSkill> skills, i32 index, i64 level,
                const SkillTrainee& trainee) {
  const SkillBookSkill& k = skills[static_cast<std::size_t>(index)];
  // Own skills ignore the grade value and grow with their level: level 4 is worth 480 below rarity
  // 3 and 680 from rarity 3 up.
  if (k.id < kOwnSkillEnd) return (trainee.rarity < 3 ? 120 : 170) * level;
  if (k.prop_count == 0 || (k.id >= kPlainGradeBegin && k.id < kPlainGradeEnd)) {
    return k.grade_value;
  }
  i64 best = 0;
  const std::size_t props = std::min<std::size_t>(k.prop_count, k.props.size());
  for (std::size_t p = 0; p < props; ++p) {
    // Each property set starts again from the grade value, and style and distance are applied and
    // rounded one after the other. A grade of 200 with style aptitude 7 gives 220, then distance
    // aptitude 5 gives 198.
    i64 v = k.grade_value;
    if (const i64 style = k.props[p].running_style; style != 0) {
      v = scaled(v, aptitude_tenths(trainee.style_aptitudes[std::min<std::size_t>(style - 1, 3)]));
    }
    if (const i64 distance = k.props[p].distance_type; distance != 0) {
      v = scaled(
          v, aptitude_tenths(trainee.distance_aptitudes[std::min<std::size_t>(distance - 1, 3)]));
    }
    // The first set is taken as it is, so a negative value is not lifted to the initial 0; after
    // that the best set wins.
    best = p == 0 ? v : std::max(best, v);
  }
  return best;
}

i64 learned_skill_value(const SimSkills& skills, const SkillBook& book, i32 index,
                        const SkillTrainee& trainee) {
  // Only own skills carry a level in learned; for the others a nonzero entry just means learned.
  // The floor of 1 also covers an entry that is 0 or absent.
  i64 level = 1;
  if (book.skills[static_cast<std::size_t>(index)].id < kOwnSkillEnd) {
    const auto at = static_cast<std::size_t>(index);
    level = at < skills.learned.size() ? std::max<i64>(skills.learned[at], 1) : 1;
  }
  return skill_value(book.skills, index, level, trainee);
}

bool skill_superseded(std::span<const u8> learned, const SkillBook& book, i32 index) {
  const SkillBookSkill& k = book.skills[static_cast<std::size_t>(index)];
  const auto group = book.skills_by_group.find(k.group_id);
  if (group == book.skills_by_group.end()) return false;
  return std::any_of(group->second.begin(), group->second.end(), [&](i32 j) {
    const SkillBookSkill& other = book.skills[static_cast<std::size_t>(j)];
    // Both tests must hold: a learned skill of the same group with a higher rate but a lower
    // rarity does not supersede this one.
    return learned_at(learned, j) && other.group_rate > k.group_rate && other.rarity >= k.rarity;
  });
}

bool skill_disabled(const SimSkills& skills, i32 index) {
  const auto at = static_cast<std::size_t>(index);
  return at < skills.disabled.size() && skills.disabled[at] != 0;
}

bool skill_available(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                     i64 group_id, i64 rarity) {
  const auto [found, at] = group_rarity_find(book.group_rarities, group_id, rarity);
  // A hint level above 0 is enough on its own; otherwise the trainee's own skills are searched.
  if (found && at < skills.hint_levels.size() && skills.hint_levels[at] != 0) return true;
  auto own =
      std::lower_bound(book.own_skills.begin(), book.own_skills.end(), trainee.card_id,
                       [](const SkillBookOwnSkill& row, i64 card) { return row.card_id < card; });
  // The binary search needs own_skills sorted by card id, and the walk covers the run of rows for
  // this card.
  for (; own != book.own_skills.end() && own->card_id == trainee.card_id; ++own) {
    const SkillBookSkill& j = book.skills[own->skill_index];
    // A rarity of 0 in the book is matched as 1. The row counts only once the talent level has
    // reached its needed rank.
    if (j.group_id == group_id && std::max<i64>(j.rarity, 1) == rarity &&
        own->need_rank <= trainee.talent_level) {
      return true;
    }
  }
  return false;
}

bool skill_ever_buyable(const SkillBookSkill& k) {
  // Depends on the book row alone, so the answer stays the same throughout a career. Own skills
  // fall out through the lower id bound.
  return k.need_skill_point > 0 && k.grade_value > 0 && k.id >= kOwnSkillEnd && k.id <= kBuyableTop;
}

bool skill_on_offer(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                    i32 index) {
  const SkillBookSkill& k = book.skills[static_cast<std::size_t>(index)];
  if (!skill_ever_buyable(k)) return false;
  if (learned_at(skills.learned, index) || skill_disabled(skills, index)) return false;
  // A hint or own skill of a group's gold skill also opens its lower rarities.
  const bool open = k.rarity == kGoldRarity
                        ? skill_available(skills, book, trainee, k.group_id, kGoldRarity)
                        : skill_available(skills, book, trainee, k.group_id, k.rarity) ||
                              skill_available(skills, book, trainee, k.group_id, kGoldRarity);
  // Even an open skill is withheld when a better one of its group is learned.
  return open && !skill_superseded(skills.learned, book, index);
}

SkillOffer skill_offer(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                       i32 index) {
  SkillOffer offer;
  // An offer that cannot be made comes back in its default form; ok is set only at the end, after
  // the tier walk succeeds.
  if (!skill_on_offer(skills, book, trainee, index)) return offer;
  const SkillBookSkill& k = book.skills[static_cast<std::size_t>(index)];
  offer.skill = index;
  offer.price = skill_price(skills, book, index);
  offer.value = skill_value(book.skills, index, 1, trainee);
  offer.race_value = k.race_value;
  offer.velocity = k.raises_velocity ? 1 : 0;
  // Buying over a learned tier replaces it, so the offer is worth only the difference; unlearned
  // tiers are bought along and add their price but not their value.
  for (i32 j = k.lower_index; j >= 0; j = book.skills[static_cast<std::size_t>(j)].lower_index) {
    const SkillBookSkill& lower = book.skills[static_cast<std::size_t>(j)];
    if (learned_at(skills.learned, j)) {
      offer.value -= learned_skill_value(skills, book, j, trainee);
      offer.race_value -= lower.race_value;
      // This can reach -1, when a learned tier that raises velocity gives way to a skill that does
      // not.
      offer.velocity = static_cast<std::int8_t>(offer.velocity - (lower.raises_velocity ? 1 : 0));
      break;
    }
    // A disabled tier, or more unlearned tiers than lower_tiers can hold, voids the whole offer,
    // since a partial list would understate the price.
    if (offer.lower_tier_count == offer.lower_tiers.size() || skill_disabled(skills, j)) {
      return SkillOffer{};
    }
    offer.lower_tiers[offer.lower_tier_count++] = j;
    offer.price += skill_price(skills, book, j);
  }
  offer.ok = true;
  return offer;
}

void skill_learn_mark(std::vector<u8>& learned, std::span<const SkillBookSkill> skills, i64 id) {
  // The binary search needs the skills sorted by id; an id that is not among them changes nothing.
  const auto found = std::lower_bound(skills.begin(), skills.end(), id,
                                      [](const SkillBookSkill& s, i64 v) { return s.id < v; });
  if (found == skills.end() || found->id != id) return;
  const auto index = static_cast<std::size_t>(found - skills.begin());
  // Growing the list to the book's size first keeps the writes below in range, for this skill and
  // its lower tiers.
  if (learned.size() < skills.size()) learned.resize(skills.size(), 0);
  learned[index] = 1;
  // Lower tiers are cleared because the new skill replaces them; left set, evaluation_score would
  // count their value as well.
  for (i32 j = found->lower_index; j >= 0; j = skills[static_cast<std::size_t>(j)].lower_index) {
    learned[static_cast<std::size_t>(j)] = 0;
  }
}

std::pair<bool, std::size_t> group_rarity_find(std::span<const std::pair<i64, i64>> group_rarities,
                                               i64 group_id, i64 rarity) {
  const std::pair<i64, i64> pair{group_id, rarity};
  // Needs the pairs sorted by group, then rarity. Among (10,1), (10,2), (12,1), a search for
  // (10,2) gives true and 1, while (11,1) gives false and 2, merely the place where it would go.
  // Callers must therefore test the flag before using the position.
  const auto found = std::lower_bound(group_rarities.begin(), group_rarities.end(), pair);
  const auto at = static_cast<std::size_t>(found - group_rarities.begin());
  return {found != group_rarities.end() && *found == pair, at};
}

i64 evaluation_score(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                     const std::array<i64, kStatCount>& stats) {
  i64 score = 0;
  const std::vector<i64>& points = book.stat_points;
  // Two entries are needed to form the last step; with fewer, the stats add nothing to the score.
  if (points.size() >= 2) {
    const i64 top = static_cast<i64>(points.size()) - 1;
    const i64 step = points.back() - points[points.size() - 2];
    for (const i64 s : stats) {
      if (s <= 0) continue;
      // Past the table's end the score goes on by its last step. With points 0, 1, 3, 6 the top is
      // 3 and the step 3, so a stat of 5 scores 6 + 2 * 3 = 12.
      score +=
          points[static_cast<std::size_t>(std::min(s, top))] + std::max<i64>(s - top, 0) * step;
    }
  }
  // Adds each learned entry at its full value, which relies on replaced tiers having been cleared
  // from learned.
  for (std::size_t i = 0; i < skills.learned.size() && i < book.skills.size(); ++i) {
    if (skills.learned[i] != 0) {
      score += learned_skill_value(skills, book, static_cast<i32>(i), trainee);
    }
  }
  return score;
}

}  // namespace velmor::engines
