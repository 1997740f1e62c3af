/*
 * Plans purchases in two ways: a knapsack over the skill groups for the best set within a budget,
 * and a price-ordered list towards the velocity goal. Both draw on for_each_offer, which delivers
 * the offers of a group one after another, and both write ids in buying order through
 * append_buy_ids. Evolution gains enter the knapsack as extra value on an offer and are separated
 * again when the plan is written out. Gains from skills already learned are added only after the
 * choice is made.
 */
#include "engines/simulator/skill_plan.h"

#include <algorithm>

namespace velmor::engines {
namespace {

constexpr i64 kVelocityGoal = 5;
constexpr i64 kOwnSkillEnd = 200000;
constexpr i64 kWorthScale = 1000;

// Every condition number of the evolution has at least one condition that holds; an evolution
// without conditions never applies.
bool evolution_applies(const SkillBook& book, const SkillBookEvolution& e,
                       const EvolutionTest& test) {
  // The range is cut to the size of the condition table; one that is empty after the cut makes the
  // evolution inapplicable.
  const auto end = std::min<u64>(e.conditions_end, book.conditions.size());
  if (e.conditions_begin >= end) return false;
  // Conditions sharing a number are alternatives, and different numbers must all be met: with a
  // and b under 1 and c under 2, the test is (a or b) and c.
  for (u64 i = e.conditions_begin; i < end; ++i) {
    const i64 num = book.conditions[i].num;
    bool any = false;
    for (u64 j = e.conditions_begin; j < end && !any; ++j) {
      any = book.conditions[j].num == num && test(book.conditions[j].id);
    }
    if (!any) return false;
  }
  return true;
}

// The evolution of this base skill for the trainee's card, and what it adds to the skill.
std::optional<EvolutionGain> evolution_bonus(const SkillBook& book, const SkillTrainee& trainee,
                                             const EvolutionTest& test, i32 index) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < book.evolutions.size(); ++i) {
    const SkillBookEvolution& e = book.evolutions[i];
    // The search does not stop at a match, so the last evolution listed for this card and base
    // skill is the one used.
    if (static_cast<i32>(e.base_index) == index && e.card_id == trainee.card_id) found = i;
  }
  if (!found) return std::nullopt;
  const SkillBookEvolution& e = book.evolutions[*found];
  if (trainee.talent_level < e.rank || !evolution_applies(book, e, test)) return std::nullopt;
  const i64 gain = skill_value(book.skills, static_cast<i32>(e.evolved_index), 1, trainee) -
                   skill_value(book.skills, static_cast<i32>(e.base_index), 1, trainee);
  // A gain below zero counts as 0, so a possible evolution does not make the base skill less
  // attractive.
  return EvolutionGain{*found, std::max<i64>(gain, 0)};
}

i64 bonus_of(const SkillBook& book, const SkillTrainee& trainee, const EvolutionTest& test,
             i32 index) {
  // Calling an empty std::function throws, so callers that ignore evolutions are answered before
  // the test is used.
  if (!test) return 0;
  const auto bonus = evolution_bonus(book, trainee, test, index);
  return bonus ? bonus->gain : 0;
}

void append_buy_ids(const SkillBook& book, const SkillOffer& offer, std::vector<i64>& ids) {
  // Lower tiers are stored nearest first and must be bought from the farthest up, hence the
  // backward loop.
  for (std::size_t t = offer.lower_tier_count; t-- > 0;) {
    ids.push_back(book.skills[static_cast<std::size_t>(offer.lower_tiers[t])].id);
  }
  ids.push_back(book.skills[static_cast<std::size_t>(offer.skill)].id);
}

template <typename Visit>
void for_each_offer(const SimSkills& skills, const SkillBook& book, const SkillTrainee& trainee,
                    Visit&& visit) {
  // Groups are finished one at a time. Both callers detect a new group by comparing it with the
  // previous one, so this order must stay.
  for (const i64 group : book.buyable_groups) {
    const auto members = book.skills_by_group.find(group);
    if (members == book.skills_by_group.end()) continue;
    for (const i32 k : members->second) {
      const SkillOffer offer = skill_offer(skills, book, trainee, k);
      if (offer.ok) visit(group, offer);
    }
  }
}

}  // namespace

SkillPlan skill_purchase_plan(const SimSkills& skills, const SkillBook& book,
                              const SkillTrainee& trainee, i64 budget, const EvolutionTest& test,
                              SkillPlanScratch& scratch) {
  // One column for each number of points from 0 to the budget; a negative budget is planned as 0.
  const auto width = static_cast<std::size_t>(std::max<i64>(budget, 0)) + 1;
  scratch.candidates.clear();
  scratch.group_ranges.clear();
  i64 last_group = 0;
  bool open = false;
  for_each_offer(skills, book, trainee, [&](i64 group, SkillOffer offer) {
    // The offer is a private copy, so the evolution bonus can be folded into its value; the
    // write-out below takes it off again.
    offer.value += bonus_of(book, trainee, test, offer.skill);
    if (offer.value <= 0 || offer.price <= 0) return;
    // Opens a half-open candidate range at each change of group. Groups without a usable offer get
    // no range.
    if (!open || group != last_group) {
      scratch.group_ranges.emplace_back(scratch.candidates.size(), scratch.candidates.size());
      last_group = group;
      open = true;
    }
    scratch.candidates.push_back(offer);
    scratch.group_ranges.back().second = scratch.candidates.size();
  });

  // best[b] is the highest worth reachable with at most b points. Starting every column at 0
  // allows points to stay unspent.
  scratch.best.assign(width, 0);
  scratch.choice.assign(scratch.group_ranges.size() * width, -1);
  for (std::size_t g = 0; g < scratch.group_ranges.size(); ++g) {
    // Reading from `best` while writing to `next` keeps a group to one purchase. With offers of
    // 100 points for value 50 and 150 points for value 60, a budget of 250 yields 60, not 110.
    scratch.next = scratch.best;
    const auto [begin, end] = scratch.group_ranges[g];
    for (std::size_t i = begin; i < end; ++i) {
      const SkillOffer& c = scratch.candidates[i];
      // A price equal to the budget still has a column; anything dearer is skipped before it could
      // index outside the row.
      if (static_cast<std::size_t>(c.price) >= width) continue;
      const auto w = static_cast<std::size_t>(c.price);
      const i64 worth = c.value * kWorthScale;
      // Only a strict gain replaces: buying nothing, or the earlier candidate, wins a tie.
      for (std::size_t b = w; b < width; ++b) {
        if (scratch.best[b - w] + worth > scratch.next[b]) {
          scratch.next[b] = scratch.best[b - w] + worth;
          // Stores the position within the group's range, not among all candidates, so that it
          // fits 16 bits.
          scratch.choice[g * width + b] = static_cast<std::int16_t>(i - begin);
        }
      }
    }
    std::swap(scratch.best, scratch.next);
  }

  SkillPlan plan;
  plan.score = scratch.best[width - 1];
  std::vector<std::size_t> taken;
  std::size_t b = width - 1;
  // Walks the groups from last to first, because each row was filled on top of the groups before
  // it. With 250 points and a pick of 100 in the last group, the earlier rows are read at column
  // 150.
  for (std::size_t g = scratch.group_ranges.size(); g-- > 0;) {
    const std::int16_t pick = scratch.choice[g * width + b];
    if (pick < 0) continue;
    const std::size_t i = scratch.group_ranges[g].first + static_cast<std::size_t>(pick);
    taken.push_back(i);
    b -= static_cast<std::size_t>(scratch.candidates[i].price);
  }
  // The walk collected the picks backwards; reversing them restores the order in which the groups
  // were visited.
  std::reverse(taken.begin(), taken.end());
  for (const std::size_t i : taken) {
    const SkillOffer& c = scratch.candidates[i];
    append_buy_ids(book, c, plan.buy_ids);
    plan.cost += c.price;
    plan.race_value += c.race_value;
    // The bonus is worked out again to split the candidate's value: 130 with a gain of 30 is
    // reported as value 100 and evolution gain 30.
    const auto bonus = test ? evolution_bonus(book, trainee, test, c.skill) : std::nullopt;
    const i64 gain = bonus ? bonus->gain : 0;
    plan.value += c.value - gain;
    if (gain > 0) {
      plan.evolution_gain += gain;
      plan.evolution_indices.push_back(static_cast<i64>(bonus->index));
    }
  }
  if (test) {
    std::size_t position = 0;
    // These gains do not depend on what is bought, so adding them after the knapsack raises the
    // score without changing the choice.
    while (const auto e = learned_evolution_gains(skills, book, trainee, test, position)) {
      plan.evolution_gain += e->gain;
      plan.score += e->gain * kWorthScale;
      plan.evolution_indices.push_back(static_cast<i64>(e->index));
    }
  }
  return plan;
}

std::optional<EvolutionGain> learned_evolution_gains(const SimSkills& skills, const SkillBook& book,
                                                     const SkillTrainee& trainee,
                                                     const EvolutionTest& test,
                                                     std::size_t& position) {
  while (position < book.evolutions.size()) {
    // Advances before any check, so the next call resumes behind the evolution just returned.
    // Start at 0 for a full pass.
    const std::size_t i = position++;
    const SkillBookEvolution& e = book.evolutions[i];
    if (e.card_id != trainee.card_id || trainee.talent_level < e.rank) continue;
    if (e.base_index >= skills.learned.size() || skills.learned[e.base_index] == 0) continue;
    if (!evolution_applies(book, e, test)) continue;
    // Her own skills keep their level in the learned entry and are rated by it; for other skills
    // the entry only says learned, so level 1 is used.
    const i64 level = book.skills[e.base_index].id < kOwnSkillEnd
                          ? std::max<i64>(skills.learned[e.base_index], 1)
                          : 1;
    // Only what the evolution adds beyond the skill's present value counts; evolutions that add
    // nothing are passed over.
    const i64 gain = skill_value(book.skills, static_cast<i32>(e.evolved_index), 1, trainee) -
                     skill_value(book.skills, static_cast<i32>(e.base_index), level, trainee);
    if (gain > 0) return EvolutionGain{i, gain};
  }
  return std::nullopt;
}

i64 skill_price_next_hint(const SimSkills& skills, const SkillBook& book, i32 index) {
  const SkillBookSkill& k = book.skills[static_cast<std::size_t>(index)];
  const auto pair = static_cast<std::size_t>(k.group_rarity_index);
  const i64 hint = pair < skills.hint_levels.size() ? skills.hint_levels[pair] : 0;
  const bool bought = pair < skills.slot_bought.size() && skills.slot_bought[pair] != 0;
  // A bought pair keeps its present hint level. At level 5 the extra hint changes nothing, because
  // hinted_price caps the level. The result covers this skill alone, so callers add the lower
  // tiers themselves.
  return hinted_price(k.need_skill_point, bought ? hint : hint + 1, skills.discount);
}

void sort_plan_candidates(std::vector<SkillOffer>& candidates, const SkillBook& book) {
  const auto id_of = [&](const SkillOffer& o) {
    return book.skills[static_cast<std::size_t>(o.skill)].id;
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const SkillOffer& a, const SkillOffer& b) {
                     if (a.price != b.price) return a.price < b.price;
                     if (a.value != b.value) return a.value > b.value;
                     return id_of(a) < id_of(b);
                   });
}

VelocityList velocity_skill_list(const SimSkills& skills, const SkillBook& book,
                                 const SkillTrainee& trainee, i64 budget) {
  i64 count = 0;
  for (std::size_t i = 0; i < skills.learned.size() && i < book.skills.size(); ++i) {
    if (skills.learned[i] != 0 && book.skills[i].raises_velocity) ++count;
  }
  // Three learned velocity skills give have 3 and need 2; seven give have 5 and need 0, which
  // returns an empty list.
  VelocityList list{{}, std::min(count, kVelocityGoal), std::max<i64>(kVelocityGoal - count, 0)};
  if (list.need == 0) return list;

  std::vector<SkillOffer> candidates;
  i64 last_group = 0;
  for_each_offer(skills, book, trainee, [&](i64 group, const SkillOffer& offer) {
    if (offer.velocity <= 0) return;
    // The emptiness test is needed because last_group starts at 0, which alone would not tell a
    // first group from a repeated one.
    const bool same_group = !candidates.empty() && group == last_group;
    last_group = group;
    if (!same_group) {
      candidates.push_back(offer);
      return;
    }
    SkillOffer& kept = candidates.back();
    // Keeps one offer per group, the cheapest and on equal price the more valuable, so the list
    // does not propose two skills of the same group.
    if (offer.price < kept.price || (offer.price == kept.price && offer.value > kept.value)) {
      kept = offer;
    }
  });
  sort_plan_candidates(candidates, book);
  // The list can be shorter than `need` when too few groups offer a velocity skill.
  const auto picks = std::min<std::size_t>(static_cast<std::size_t>(list.need), candidates.size());
  i64 running = 0;
  for (std::size_t p = 0; p < picks; ++p) {
    const SkillOffer& c = candidates[p];
    VelocityPick pick;
    append_buy_ids(book, c, pick.buy_ids);
    pick.price = c.price;
    pick.value = c.value;
    pick.price_after_hint = skill_price_next_hint(skills, book, c.skill);
    for (std::size_t t = 0; t < c.lower_tier_count; ++t) {
      pick.price_after_hint += skill_price_next_hint(skills, book, c.lower_tiers[t]);
    }
    running += c.price;
    pick.running_price = running;
    // Tells whether this pick and those before it are affordable together. With a budget of 300
    // and prices 120, 150 and 200 the running prices are 120, 270 and 470, so the third does not
    // fit but stays in the list.
    pick.fits = running <= budget;
    list.picks.push_back(std::move(pick));
  }
  return list;
}

}  // namespace velmor::engines
