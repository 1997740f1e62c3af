/*
 * Changes hint levels, the trainee's own skill level and the velocity skill count. The lists in
 * SimSkills run parallel to the book: hint_levels and slot_bought follow its group and rarity
 * pairs, learned follows its skills. They may be shorter than the book, so each index is checked
 * before use.
 */
#include "engines/simulator/skill_hints.h"

#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/skill_lookups.h"
#include "engines/simulator/training_board.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kMaxHintLevel = 5;
constexpr i64 kOwnSkillTop = 199999;

}  // namespace

i64 hint_add(SimSkills& skills, const SkillBook& book, i64 group_id, i64 rarity, i64 amount) {
  const auto [found, at] = group_rarity_find(book.group_rarities, group_id, rarity);
  if (!found) return 0;
  if (at >= skills.hint_levels.size()) return 0;
  if (at < skills.slot_bought.size() && skills.slot_bought[at] != 0) return 0;
  const i64 old = skills.hint_levels[at];
  // The clamp decides what is reported: level 4 plus 3 stops at 5 and returns 1, and level 1 minus
  // 3 stops at 0 and returns -1.
  const i64 next = std::clamp<i64>(old + amount, 0, kMaxHintLevel);
  skills.hint_levels[at] = static_cast<u8>(next);
  return next - old;
}

bool level_up_first_learned_skill(const SkillBook& book, SimSkills& skills) {
  for (std::size_t i = 0; i < book.skills.size() && i < skills.learned.size(); ++i) {
    if (book.skills[i].id > kOwnSkillTop || skills.learned[i] == 0) continue;
    // A skill already at 255 still ends the search with true, so no later skill gets the level
    // instead.
    if (skills.learned[i] < 255) skills.learned[i] += 1;
    return true;
  }
  return false;
}

void velocity_skill_recount(const SimWorld& world, SimState& state) {
  const std::shared_ptr<const SkillBook>& book = world.gm().skill_book;
  if (!book) return;
  i64 count = 0;
  const std::vector<u8>& learned = state.skill_state.learned;
  for (std::size_t i = 0; i < learned.size() && i < book->skills.size(); ++i) {
    if (learned[i] != 0 && book->skills[i].raises_velocity) ++count;
  }
  const i64 before = state.skill_bonus_total;
  state.skill_bonus_total = count;
  // Set before the early return, since the discount can change while the count does not.
  state.skill_state.discount = skill_discount_held(state.snapshot);
  if (count == before || state.finished != 0) return;
  recompute_training_board(world, state);
}

}  // namespace velmor::engines
