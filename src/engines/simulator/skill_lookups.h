// What the skills of the skill book are worth to one simulated trainee and which of them she can
// buy now: a skill's rating for her aptitudes, its price after hints and the discount, whether a
// hint or her own skill set opens it, what buying it brings when lower tiers of its chain are
// missing or already learned, and her rank points.
#pragma once

#include <array>
#include <span>
#include <utility>

#include "engines/simulator/sim_state.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {

// The trainee as the skill lookups see her; aptitude grades 1 (G) to 8 (S).
struct SkillTrainee {
  i64 card_id = 0;
  i64 talent_level = 0;
  i64 rarity = 0;
  std::array<i64, 4> style_aptitudes{};     // front runner, pace chaser, late surger, end closer
  std::array<i64, 4> distance_aptitudes{};  // short, mile, middle, long
};

SkillTrainee skill_trainee(const SimSnapshot& snapshot);

struct SkillOffer {
  bool ok = false;
  std::array<i32, 2> lower_tiers{};  // unlearned lower tiers bought along, nearest first
  u8 lower_tier_count = 0;
  i64 price = 0;  // the skill and every lower tier bought along
  i64 value = 0;
  i64 race_value = 0;
  std::int8_t velocity = 0;
  i32 skill = 0;
};

// Whether the trainee's conditions give the skill discount.
bool skill_discount_held(const SimSnapshot& snapshot);
// Need points after the hint discount of a level (above 5 counts as 5), at 90 or 100 per cent.
i64 hinted_price(i64 need_skill_point, i64 hint_level, bool discount);
// Skill points for one skill at its own pair's hint level.
i64 skill_price(const SimSkills& skills, const SkillBook& book, i32 index);

// Rating points of a skill; `level` counts only for the trainee's own skills (ids below 200000).
i64 skill_value(std::span<const SkillBookSkill> skills, i32 index, i64 level,
                const SkillTrainee& trainee);
// The value of a learned skill: her own skills by their learned level.
i64 learned_skill_value(const SimSkills& skills, const SkillBook& book, i32 index,
                        const SkillTrainee& trainee);

bool skill_superseded(std::span<const u8> learned, const SkillBook& book, i32 index);
bool skill_disabled(const SimSkills& skills, i32 index);
bool skill_available(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                     i64 group_id, i64 rarity);
// Need points, a grade and an id that the shop sells (200000 to 99999999).
bool skill_ever_buyable(const SkillBookSkill& skill);
bool skill_on_offer(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                    i32 index);
SkillOffer skill_offer(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                       i32 index);

// Marks a skill learned and every tier below it unlearned; an id the book lacks changes nothing.
void skill_learn_mark(std::vector<u8>& learned, std::span<const SkillBookSkill> skills, i64 id);

// (found, index): the index is the insertion point when the pair is absent.
std::pair<bool, std::size_t> group_rarity_find(std::span<const std::pair<i64, i64>> group_rarities,
                                               i64 group_id, i64 rarity);

// Rank points of the trainee: her five stats and every learned skill.
i64 evaluation_score(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                     const std::array<i64, kStatCount>& stats);

}  // namespace velmor::engines
