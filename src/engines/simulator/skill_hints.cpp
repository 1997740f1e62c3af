#include "engines/simulator/skill_hints.h"

#include <algorithm>

#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kMaxHintLevel = 5;

}  // namespace

i64 skill_hint_add(SimSkills& skills, const SkillBook& book, i64 group_id, i64 rarity, i64 amount) {
  const std::pair<i64, i64> pair{group_id, rarity};
  const auto found = std::lower_bound(book.group_rarities.begin(), book.group_rarities.end(), pair);
  if (found == book.group_rarities.end() || *found != pair) return 0;
  const auto at = static_cast<std::size_t>(found - book.group_rarities.begin());
  if (at >= skills.hint_levels.size()) return 0;
  if (at < skills.slot_bought.size() && skills.slot_bought[at] != 0) return 0;
  const i64 old = skills.hint_levels[at];
  const i64 next = std::clamp<i64>(old + amount, 0, kMaxHintLevel);
  skills.hint_levels[at] = static_cast<u8>(next);
  return next - old;
}

}  // namespace velmor::engines
