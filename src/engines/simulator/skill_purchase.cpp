/*
 * Applies a skill purchase to a simulated state: the discount is refreshed, skill_set_buy checks
 * the set and pays for it, and after an accepted set the purchase counters are raised and
 * velocity_skill_recount runs.
 */
#include "engines/simulator/skill_purchase.h"

#include <stdexcept>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/skill_hints.h"

namespace velmor::engines {

std::vector<i64> learned_skill_ids(const SkillBook& book, std::span<const u8> learned) {
  // A shorter flag list is fine, its missing entries counting as not learned; a longer one would
  // index past the book.
  if (learned.size() > book.skills.size()) {
    throw std::logic_error("learned flags beyond the skill book's entries");
  }
  std::vector<i64> ids;
  for (std::size_t i = 0; i < learned.size(); ++i) {
    if (learned[i] != 0) ids.push_back(book.skills[i].id);
  }
  return ids;
}

SkillPurchaseResult skill_purchase_apply(const SimWorld& world, SimState& state,
                                         std::span<const i64> ids) {
  const std::shared_ptr<const SkillBook>& book = world.gm().skill_book;
  if (!book) return {false, {}};
  // Priced as the plan was: the discount follows the trainee's conditions.
  state.skill_state.discount = skill_discount_held(state.snapshot);
  const SkillSetCheck check = skill_set_buy(state.skill_state, *book, skill_trainee(state.snapshot),
                                            ids, state.snapshot.skill_point);
  if (check.code != SkillSetCode::accepted) return {true, check};
  state.hint_counts[static_cast<std::size_t>(HintCount::purchase_points)] += check.values[0];
  state.hint_counts[static_cast<std::size_t>(HintCount::purchases)] += 1;
  // Has to follow skill_set_buy, which sets and clears the learned flags in state.skill_state.
  velocity_skill_recount(world, state);
  return {true, check};
}

}  // namespace velmor::engines
