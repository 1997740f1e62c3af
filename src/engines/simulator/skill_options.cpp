/*
 * Turns an option number into one chain of skills to buy, lowest missing tier first, and prices
 * it. The mask and the purchase both go through skill_purchase_option_plan, so for an unchanged
 * state a legal option is one that yields a plan when bought. That function prices a copy of the
 * state's skills, picks a chain by the option's own rule and passes it through skill_set_cost
 * before returning it. skill_purchase_due compares the state with the memo written at the last
 * ask, so the memo has to be renewed at each ask.
 */
#include "engines/simulator/skill_options.h"

#include <algorithm>

#include "core/ranges.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/evolution_readiness.h"
#include "engines/simulator/legal_actions.h"

namespace velmor::engines {
namespace {

// Matches the cap in hinted_price: beyond this level another hint no longer lowers the price.
constexpr i64 kMaxHintLevel = 5;
constexpr i64 kMemoPointStep = 60;
constexpr int kRaceFlag = 6;

// Only differences matter when a tier replaces a learned one: going from rarity 1 to rarity 2 adds
// 176 - 54 = 122.
i64 rank_value_of_rarity(i64 rarity) {
  if (rarity <= 1) return 54;
  if (rarity == 2) return 176;
  return 258;
}

const SkillBookSkill& at(const SkillBook& book, i32 index) {
  return book.skills[static_cast<std::size_t>(index)];
}

// The state's skills with the discount as its conditions say.
SimSkills priced_skills(const SimState& state) {
  // Works on a copy, so planning leaves the state alone; the discount comes from the snapshot's
  // conditions, not from the flag stored with the skills.
  SimSkills skills = state.skill_state;
  skills.discount = skill_discount_held(state.snapshot);
  return skills;
}

bool lower_tier_of(const SkillBook& book, i32 lower, i32 upper) {
  // Starts one step below `upper`, so a skill is not its own lower tier; a negative index ends the
  // chain.
  for (i32 j = at(book, upper).lower_index; j >= 0; j = at(book, j).lower_index) {
    if (j == lower) return true;
  }
  return false;
}

// Bought, or hinted to the top: option 3 buys nothing it would get cheaper later.
bool fully_hinted(const SimSkills& skills, const SkillBook& book, i64 id) {
  // The id must be in the book, because its index is used unchecked. A pair outside the vectors
  // counts as not bought and without hints.
  const auto pair = static_cast<std::size_t>(at(book, book.index_of(id)).group_rarity_index);
  const bool bought = pair < skills.slot_bought.size() && skills.slot_bought[pair] != 0;
  const i64 hint = pair < skills.hint_levels.size() ? skills.hint_levels[pair] : 0;
  return bought || hint >= kMaxHintLevel;
}

// a is the better rank value per point than b; ties go to the value, then the lower skill id.
bool better_per_point(const SkillChainPlan& a, const SkillChainPlan& b) {
  // Compares a.rank_value / a.cost with b.rank_value / b.cost by cross-multiplying, which avoids
  // rounding but needs positive costs. For 122 at 100 points against 54 at 40, 122 x 40 = 4880 is
  // less than 54 x 100 = 5400, so b wins.
  const __int128 lhs = static_cast<__int128>(a.rank_value) * b.cost;
  const __int128 rhs = static_cast<__int128>(b.rank_value) * a.cost;
  if (lhs != rhs) return lhs > rhs;
  if (a.value != b.value) return a.value > b.value;
  return a.skill_ids.back() < b.skill_ids.back();
}

std::optional<SkillChainPlan> best_per_point(const SimSkills& skills, const SkillBook& book,
                                             const SkillTrainee& trainee, i64 skill_points) {
  std::optional<SkillChainPlan> best;
  for (const i64 group : book.buyable_groups) {
    const auto members = book.skills_by_group.find(group);
    if (members == book.skills_by_group.end()) continue;
    for (const i32 k : members->second) {
      auto plan = skill_chain_plan(book, skills, trainee, k);
      // Dropping costs of zero or less here is what keeps the cross-multiplication in
      // better_per_point valid.
      if (!plan || plan->rank_value <= 0 || plan->cost <= 0 || plan->cost > skill_points) continue;
      if (!best || better_per_point(*plan, *best)) best = std::move(plan);
    }
  }
  return best;
}

std::optional<SkillChainPlan> best_hinted_pick(const SimSkills& skills, const SkillBook& book,
                                               const SkillTrainee& trainee, i64 skill_points,
                                               const EvolutionTest& test) {
  SkillPlanScratch scratch;
  // The budget plan only proposes skills; the first of its chains, in buying order, that is fully
  // hinted is returned, not the most valuable one.
  const SkillPlan selection =
      skill_purchase_plan(skills, book, trainee, skill_points, test, scratch);
  std::vector<i32> positions;
  for (const i64 id : selection.buy_ids) {
    if (const i32 k = book.index_of(id); k >= 0) positions.push_back(k);
  }
  for (std::size_t p = 0; p < positions.size(); ++p) {
    // A tier bought on the way to a later skill is skipped, since that skill's own chain already
    // contains it. With ids A, B and A below B, only B is tried.
    const bool under_later =
        std::any_of(positions.begin() + static_cast<std::ptrdiff_t>(p) + 1, positions.end(),
                    [&](i32 q) { return lower_tier_of(book, positions[p], q); });
    if (under_later) continue;
    auto plan = skill_chain_plan(book, skills, trainee, positions[p]);
    if (!plan || plan->cost > skill_points) continue;
    // One tier that could still get cheaper rules out the whole chain, even when the wanted skill
    // itself is at the top hint level.
    if (std::all_of(plan->skill_ids.begin(), plan->skill_ids.end(),
                    [&](i64 id) { return fully_hinted(skills, book, id); })) {
      return plan;
    }
  }
  return std::nullopt;
}

i64 hint_level_sum(const SimSkills& skills) {
  i64 sum = 0;
  for (const u8 level : skills.hint_levels) sum += level;
  return sum;
}

// Adds position + 1 for each learned skill, so the skill at position 0 counts too: positions 0 and
// 4 give 1 + 5 = 6. Learned levels play no part.
i64 learned_signature(const SimSkills& skills) {
  i64 sum = 0;
  for (std::size_t k = 0; k < skills.learned.size(); ++k) {
    if (skills.learned[k] != 0) sum += static_cast<i64>(k) + 1;
  }
  return sum;
}

}  // namespace

std::optional<SkillChainPlan> skill_chain_plan(const SkillBook& book, const SimSkills& skills,
                                               const SkillTrainee& trainee, i32 index) {
  const SkillOffer offer = skill_offer(skills, book, trainee, index);
  if (!offer.ok) return std::nullopt;
  SkillChainPlan plan;
  // The offer lists lower tiers nearest first, so it is read backwards to put the lowest tier
  // first.
  for (std::size_t t = offer.lower_tier_count; t-- > 0;) {
    plan.skill_ids.push_back(at(book, offer.lower_tiers[t]).id);
  }
  plan.skill_ids.push_back(at(book, index).id);
  plan.cost = offer.price;
  plan.value = offer.value;
  plan.slot_use = offer.velocity;
  plan.rank_value = rank_value_of_rarity(at(book, index).rarity);
  // Only the nearest learned tier is subtracted, because the new skill takes its place. A rarity 2
  // skill over a learned rarity 1 tier is worth 176 - 54 = 122; tiers bought along add no rank
  // value of their own.
  for (i32 j = at(book, index).lower_index; j >= 0; j = at(book, j).lower_index) {
    const auto position = static_cast<std::size_t>(j);
    if (position < skills.learned.size() && skills.learned[position] != 0) {
      plan.rank_value -= rank_value_of_rarity(at(book, j).rarity);
      break;
    }
  }
  // Covers the same skills as the cost, the wanted one and the tiers bought along, so the two can
  // be compared directly.
  plan.price_after_hint = skill_price_next_hint(skills, book, index);
  for (std::size_t t = 0; t < offer.lower_tier_count; ++t) {
    plan.price_after_hint += skill_price_next_hint(skills, book, offer.lower_tiers[t]);
  }
  return plan;
}

std::optional<SkillChainPlan> skill_option_plan(const SimSkills& skills, const SkillBook& book,
                                                const SkillTrainee& trainee, i64 skill_points,
                                                int option, const EvolutionTest& test) {
  switch (option) {
    case 1: {
      const VelocityList list = velocity_skill_list(skills, book, trainee, skill_points);
      // The first pick's running price is its own price, so `fits` here means that this one
      // purchase is affordable.
      if (list.picks.empty() || !list.picks.front().fits || list.picks.front().buy_ids.empty()) {
        return std::nullopt;
      }
      // The wanted skill is the last id of a pick; its chain is planned again to fill in the rank
      // value and the other fields.
      const i32 k = book.index_of(list.picks.front().buy_ids.back());
      if (k < 0) return std::nullopt;
      return skill_chain_plan(book, skills, trainee, k);
    }
    case 2: return best_per_point(skills, book, trainee, skill_points);
    case 3: return best_hinted_pick(skills, book, trainee, skill_points, test);
    default: return std::nullopt;
  }
}

bool skill_option_legal(u32 mask, int option) {
  // The range is tested before the shift, because shifting a 32-bit mask by 32 or more is
  // undefined.
  return option >= 0 && option <= 3 && ((mask >> (8 * option)) & 0xffU) != 0;
}

std::optional<SkillChainPlan> skill_purchase_option_plan(const SimWorld& world,
                                                         const SimState& state, int option) {
  const std::shared_ptr<const SkillBook>& book = world.gm().skill_book;
  if (!book) return std::nullopt;
  const SimSkills skills = priced_skills(state);
  const SkillTrainee trainee = skill_trainee(state.snapshot);
  const i64 points = state.snapshot.skill_point;
  auto plan = skill_option_plan(skills, *book, trainee, points, option,
                                evolution_condition_check(world.gm(), state));
  if (!plan) return std::nullopt;
  // The chain is checked once more as a set, with the same skills and points; any code but
  // accepted leaves the option without a plan.
  const SkillSetCheck check = skill_set_cost(skills, *book, trainee, plan->skill_ids, points);
  if (check.code != SkillSetCode::accepted) return std::nullopt;
  return plan;
}

u32 skill_option_mask(const SimWorld& world, const SimState& state) {
  // Option 0 stays legal even without a skill book or after the run has finished. With options 1
  // and 3 also legal the mask is 0x01000101.
  u32 mask = 1;
  if (!world.gm().skill_book || state.finished != 0) return mask;
  for (int option = 1; option <= 3; ++option) {
    if (skill_purchase_option_plan(world, state, option)) mask |= 1U << (8 * option);
  }
  return mask;
}

SkillMarker skill_purchase_memo(const SimState& state) {
  return {hint_level_sum(state.skill_state), learned_signature(state.skill_state),
          state.snapshot.skill_point, true};
}

bool skill_purchase_due(const SimWorld& world, const SimState& state, const SkillMarker& memo) {
  if (!world.gm().skill_book || state.finished != 0) return false;
  const u32 options = skill_option_mask(world, state);
  // With nothing but option 0 on the table there is no choice to ask about, whatever the memo
  // says.
  if ((options & ~0xffU) == 0) return false;
  if (!memo.valid) return true;
  // A fall in the hint sum does not trigger an ask, while the learned signature triggers one on a
  // change in either direction.
  if (hint_level_sum(state.skill_state) > memo.hint_level_sum) return true;
  if (learned_signature(state.skill_state) != memo.learned_signature) return true;
  const i64 turn = state.snapshot.turn;
  const bool race_turn =
      contains(state.no_placement_turns, turn) || turn == 24 || turn == 48 || turn == 72 ||
      ((legal_action_mask(world.modelled, world.rule_switch, state) >> (8 * kRaceFlag)) & 0xff) !=
          0;
  // Points are measured from the last ask: a memo written at 300 points makes a purchase due at
  // 360.
  if (race_turn || state.snapshot.skill_point >= memo.skill_points_then + kMemoPointStep) {
    return true;
  }
  // Otherwise asks at a fixed rhythm, on turns 1, 7, 13 and so on, even if nothing has changed.
  return turn % 6 == 1;
}

SkillOptionPurchase skill_purchase(const SimWorld& world, SimState& state, int option) {
  SkillOptionPurchase out;
  // The plan is computed from the state before anything is applied; without one the state is left
  // as it was and the result keeps its defaults.
  out.plan = skill_purchase_option_plan(world, state, option);
  if (out.plan) out.result = skill_purchase_apply(world, state, out.plan->skill_ids);
  return out;
}

}  // namespace velmor::engines
